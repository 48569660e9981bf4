// The recording's reader and lwrec's analysis and reports on arbitrary bytes. What is read must
// keep to the layout's bounds, and the report must count every call that was read once.

#include "fuzz/fuzz_check.h"
#include "host/host_protocol.h"
#include "recorder/recording_read.h"
#include "tools/lwrec/recording_analysis.h"
#include "tools/lwrec/recording_output.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace media {

// Feeds the raw input through reader, analysis and the three report writers in turn, each stage
// taking what the one before produced. The calls and failures are tallied straight from the
// sessions first, so that the report's rows can be held against an independent count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    RecordingContents contents;
    std::string error;
    // Refusing an input is a normal outcome, but it has to come with an error text.
    if (!read_recording(in, contents, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    std::size_t calls = 0;
    std::size_t failures = 0;
    for (const RecordedSession& session : contents.sessions) {
        for (const RecordedCall& call : session.calls) {
            const CallShape& shape = call_shape(call.function);
            // A function outside the module's calls has a default shape with recorded false, so
            // reading one breaks the property.
            FUZZ_CHECK(shape.recorded && call.arguments.size() == shape.arguments);
            FUZZ_CHECK(call.text.size() <= recording_max_text && call.buffer.size() <= gate_value_size);
            if (call_failed(call)) ++failures;
        }
        calls += session.calls.size();
    }
    const RecordingReport report = analyse_recording(contents);
    std::size_t counted = 0;
    std::size_t counted_failures = 0;
    for (const CallRow& row : report.rows) {
        // Equality must pass: in a row of one call all three times may coincide.
        FUZZ_CHECK(row.median_us <= row.p99_us && row.p99_us <= row.longest_us);
        counted += row.calls;
        counted_failures += row.failures;
    }
    // A call dropped or put in two rows shifts the sums; failures are also listed one by one,
    // without a cap.
    FUZZ_CHECK(counted == calls && counted_failures == failures && report.failures.size() == failures);
    // The reports' text is not compared with anything; the writers just have to get through.
    std::ostringstream out;
    print_recording_text(out, "nlrecorder.nlr", report);
    print_recording_csv(out, report);
    write_recording_html(out, "nlrecorder.nlr", report);
    return 0;
}

}  // namespace media
