#pragma once
// The groups of figures of the Wine leg, and the module as the host holds it while they run.

#include "bench/wine/figure_table.h"
#include "tools/common/media_binding.h"

#include <string>

namespace media {

// media.dll loaded from the current directory under the given "_logger" settings (read when the
// module is loaded) and opened; closed and unloaded on destruction.
class LoadedModule {
public:
    explicit LoadedModule(const char* logger_settings);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    const MediaBinding& module() const { return binding_; }
    long& handle() { return handle_; }

private:
    MediaBinding binding_;
    long handle_ = 0;
};

// Write/read pairs of every item in every logging mode, each next to its floor.
void time_exchanges(FigureTable& table, int repetitions);
// StartMedia at 1,000, 10,000 and 100,000 gates at info, each next to its floors.
void time_starts(FigureTable& table, int repetitions);

}  // namespace media
