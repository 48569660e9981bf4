#pragma once
// A made-up plant for the benchmarks: gates, the "lwconfig.lwc" that configures them and the
// simulator's network file that declares their variables.

#include "fieldbus/nl_functions.h"
#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace media {

struct BenchGate {
    std::uint32_t id;
    std::string name;
    std::int32_t data_type;
    std::uint32_t offset, length, bit_offset, bit_count;
    unsigned variable_size;  // bytes of the network variable behind the gate
};

// The file the simulator loads as its configuration; line 1 of "lwconfig.lwc" names it.
constexpr const char* plant_network_file = "plant.net";

// A byte-range gate on a 16-byte variable, named "nvoGate" and seven digits of the id.
BenchGate filler_gate(std::uint32_t id);
// "ID,NAME,TYPE,OFFSET,LENGTH,BIT OFFSET,BIT COUNT,0,0.5,-100,0,1,-1" and a line feed.
std::string gate_record(const BenchGate& gate);
// Writes "lwconfig.lwc" and the network file for these gates.
void write_plant(const std::vector<BenchGate>& gates);

// The simulator's functions called straight, for the floors: a second reference to the very
// library that the module loads through its loader, so both work on the same simulated bus.
class DirectLibrary {
public:
    // Loads the library and looks up every one of the 124 names, as the module's binding does.
    DirectLibrary();
    ~DirectLibrary();
    DirectLibrary(const DirectLibrary&) = delete;
    DirectLibrary& operator=(const DirectLibrary&) = delete;

    NlInitMemoryFunction init_memory;
    NlFreeMemoryFunction free_memory;
    NlConfigLoadFunction config_load;
    NlGateMarkFunction gate_mark;
    NlDoConvertFunction do_convert;
    NlDrvOpenFunction drv_open;
    NlBacktaskLaunchFunction backtask_launch;
    NlGateValueFunction gate_read;
    NlGateValueFunction gate_write;

    // The library's part of StartMedia, called straight: initialise, load the network file, mark
    // every gate, convert, open the driver and launch the task.
    void start_calls(const std::vector<std::string>& gate_names) const;

private:
    void* bind(const char* name);
    platform::LibraryHandle library_;
};

}  // namespace media
