/*
 * Builds the input files of a plant and drives the simulator library without the module in
 * between. write_plant turns gates into two files that must agree: the gate records and the
 * network variables behind them. DirectLibrary resolves its function pointers on construction, and
 * start_calls then runs the start sequence through them, loading the network file by its relative
 * name, so write_plant has to come first in the same directory.
 */
#include "bench/support/bench_plant.h"

#include "bench/support/bench_files.h"
#include "fieldbus/nl_names.h"

#include <cstdio>
#include <stdexcept>

namespace media {

BenchGate filler_gate(std::uint32_t id) {
    char name[32];
    // Zero-padded to seven digits: id 42 gives "nvoGate0000042". Even a ten-digit id fits the
    // buffer.
    std::snprintf(name, sizeof name, "nvoGate%07u", static_cast<unsigned>(id));
    return BenchGate{id, name, 0, 0, 2, 0, 0, 16};
}

std::string gate_record(const BenchGate& g) {
    char tail[96];
    std::snprintf(tail, sizeof tail, ",%d,%u,%u,%u,%u,0,0.5,-100,0,1,-1\n", static_cast<int>(g.data_type),
                  static_cast<unsigned>(g.offset), static_cast<unsigned>(g.length), static_cast<unsigned>(g.bit_offset),
                  static_cast<unsigned>(g.bit_count));
    // The name is joined as a string, so its length is not bound by the buffer. filler_gate(1)
    // gives "1,nvoGate0000001,0,0,2,0,0,0,0.5,-100,0,1,-1".
    return std::to_string(g.id) + ',' + g.name + tail;
}

void write_plant(const std::vector<BenchGate>& gates) {
    std::string config = std::string(plant_network_file) + "\n";
    std::string network;
    for (const BenchGate& gate : gates) {
        config += gate_record(gate);
        network += "nv " + gate.name + ' ' + std::to_string(gate.variable_size) + '\n';
    }
    write_file("lwconfig.lwc", config);
    write_file(plant_network_file, network);
}

DirectLibrary::DirectLibrary() : library_(platform::load_library("NL210_32.DLL")) {
    if (!library_) throw std::runtime_error("NL210_32.DLL not found");
    init_memory = reinterpret_cast<NlInitMemoryFunction>(bind("NLInitMemory"));
    free_memory = reinterpret_cast<NlFreeMemoryFunction>(bind("NLFreeMemory"));
    config_load = reinterpret_cast<NlConfigLoadFunction>(bind("NLConfigLoad"));
    gate_mark = reinterpret_cast<NlGateMarkFunction>(bind("NLGateMark"));
    do_convert = reinterpret_cast<NlDoConvertFunction>(bind("NLDoConvert"));
    drv_open = reinterpret_cast<NlDrvOpenFunction>(bind("NLDrvOpen"));
    backtask_launch = reinterpret_cast<NlBacktaskLaunchFunction>(bind("NLBacktaskLaunch"));
    gate_read = reinterpret_cast<NlGateValueFunction>(bind("NLGateRead"));
    gate_write = reinterpret_cast<NlGateValueFunction>(bind("NLGateWrite"));
    // These results are dropped; the loop is there for the cost of the lookups and to throw on a
    // missing name.
    for (const char* name : nl_function_names) bind(name);
}

void DirectLibrary::start_calls(const std::vector<std::string>& gate_names) const {
    constexpr std::uint32_t host_instance = 0x00400000u;
    init_memory();
    config_load(plant_network_file, 0, 0, 0, 0);
    for (const std::string& name : gate_names) gate_mark(name.c_str(), 0, 0, host_instance);
    do_convert(0);
    drv_open(0);
    backtask_launch(10, 1, 10);
}

// The bound pointers are dead after this. free_memory is not called here, so a caller that wants
// it must do so before destruction.
DirectLibrary::~DirectLibrary() { platform::free_library(library_); }

void* DirectLibrary::bind(const char* name) {
    void* entry = platform::find_symbol(library_, name);
    if (!entry) throw std::runtime_error(std::string("NL210_32.DLL lacks ") + name);
    return entry;
}

}  // namespace media
