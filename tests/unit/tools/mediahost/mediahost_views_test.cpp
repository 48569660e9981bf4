// What mediahost makes of the module's answers: typed views of an item's bytes, the item's
// value by its data type, and the reasons it reads from the module's log lines.

#include "tests/unit/support/gate_item.h"
#include "tools/mediahost/answer_output.h"
#include "tools/mediahost/answer_reason.h"
#include "tools/mediahost/item_value.h"
#include "tools/mediahost/item_view.h"
#include "tools/mediahost/log_tail.h"
#include "tools/mediahost/typed_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace media {

namespace {

struct ViewCase {
    const char* view;
    std::vector<unsigned char> bytes;
    const char* expected;
};

TEST(MediahostViews, ReadBytesInEitherByteOrder) {
    const ViewCase cases[] = {
        {"int8", {0x7f, 0x80, 0xff}, "127 -128 -1"},
        {"uint8", {0x7f, 0x80, 0xff}, "127 128 255"},
        {"uint8-le", {0x01}, "1"},
        {"int16", {0x0a, 0x1b}, "2587"},
        {"int16-le", {0x0a, 0x1b}, "6922"},
        {"int16", {0xff, 0xfe, 0x80, 0x00}, "-2 -32768"},
        {"int16-le", {0xfe, 0xff, 0x00, 0x80}, "-2 -32768"},
        {"uint16", {0xff, 0xfe}, "65534"},
        {"uint16-le", {0xff, 0xfe}, "65279"},
        {"int32", {0xff, 0xff, 0xff, 0xfe}, "-2"},
        {"int32-le", {0xfe, 0xff, 0xff, 0xff}, "-2"},
        {"int32", {0x80, 0x00, 0x00, 0x00}, "-2147483648"},
        {"uint32", {0x12, 0x34, 0x56, 0x78}, "305419896"},
        {"uint32-le", {0x12, 0x34, 0x56, 0x78}, "2018915346"},
        {"uint32", {0xff, 0xff, 0xff, 0xff}, "4294967295"},
        {"float32", {0x41, 0xac, 0x00, 0x00}, "21.5"},
        {"float32-le", {0x00, 0x00, 0xac, 0x41}, "21.5"},
        {"float32", {0x3d, 0xcc, 0xcc, 0xcd}, "0.1"},
        {"float32", {0xc2, 0xc8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "-100 0"},
        {"float32", {0x7f, 0x80, 0x00, 0x00}, "inf"},
        {"float32", {0x7f, 0xc0, 0x00, 0x00}, "nan"},
        {"float32", {0x00, 0x00, 0x00, 0x01}, "1.4013e-45"},
        {"text", {'A', 'B', 0x01, '\\', 0x00, 'C'}, "AB\\x01\\\\"},
        {"text", {}, ""},
    };
    for (const ViewCase& c : cases) {
        TypedView view;
        ASSERT_TRUE(parse_view(c.view, view)) << c.view;
        std::string text, error;
        EXPECT_TRUE(view_bytes(view, c.bytes.data(), c.bytes.size(), text, error)) << c.view << ": " << error;
        EXPECT_EQ(text, c.expected) << c.view;
    }
}

TEST(MediahostViews, RefuseAPartOfAValueAndUnknownNames) {
    TypedView view;
    ASSERT_TRUE(parse_view("int32", view));
    const unsigned char bytes[6] = {};
    std::string text, error;
    EXPECT_FALSE(view_bytes(view, bytes, 6, text, error));
    EXPECT_EQ(error, "6 byte(s) are not a whole number of int32 (4 byte(s) each)");
    EXPECT_FALSE(view_bytes(view, bytes, 0, text, error));
    for (const char* name : {"int64", "text-le", "-le", "float", "INT8", ""})
        EXPECT_FALSE(parse_view(name, view)) << name;
}

struct ItemCase {
    GateEntry gate;
    std::vector<unsigned char> image;  // from byte 0 on, zeros after
    const char* description;
    const char* value;
};

TEST(MediahostItems, DecodeEachDataType) {
    const ItemCase cases[] = {
        {gate_item("g", 11, 1, 0, 2, 3), {0x00, 0x28}, "bit field at byte 1, bits 2..4 from the top", "5"},
        {gate_item("g", 11, 0, 0, 0, 8), {0xa5}, "bit field at byte 0, bits 0..7 from the top", "165"},
        {gate_item("g", 11, 0, 0, 7, 1), {0x01}, "bit field at byte 0, bits 7..7 from the top", "1"},
        // A field of no bits has no value, and no bit range to show.
        {gate_item("g", 11, 0, 0, 0, 0), {0xff}, "bit field at byte 0, no bits (bit count 0)", ""},
        {gate_item("g", 13, 2, 0, 0, 0), {0, 0, 0x01, 0xf4, 0x00, 0xc8}, "halves at byte 2", "500 200"},
        {gate_item("g", 0, 1, 2, 0, 0), {0x00, 0x0a, 0x1b}, "bytes at byte 1, 2 byte(s)", "0a1b"},
        {gate_item("g", 0, 224, 2, 0, 0), {}, "bytes at byte 224, 2 byte(s)", ""},
    };
    for (const ItemCase& c : cases) {
        std::vector<unsigned char> image(225, 0);
        std::copy(c.image.begin(), c.image.end(), image.begin());
        EXPECT_EQ(item_description(c.gate), c.description);
        EXPECT_EQ(item_value(c.gate, image.data()), c.value) << c.description;
    }
}

struct ReasonCase {
    std::vector<std::string> lines;
    const char* reason;
};

TEST(MediahostItems, ATypedViewThatDoesNotFitKeepsTheItemsOwnValue) {
    const unsigned char image[8] = {0x0a, 0x1b, 0x28, 0x41, 0xac, 0x00, 0x00, 0x00};
    const struct {
        GateEntry gate;
        const char* view;
        const char* text;
        const char* note;  // the start of the note; "" when the view fits
    } cases[] = {
        {gate_item("g", 0, 0, 2, 0, 0), "int16", "2587", ""},
        {gate_item("g", 0, 0, 2, 0, 0), "float32", "0a1b", "2 byte(s) are not a whole number of float32"},
        {gate_item("g", 0, 3, 4, 0, 0), "float32", "21.5", ""},
        // A bit field shows its field, 101 in bits 2..4 of 0x28, whichever integer view is asked.
        {gate_item("g", 11, 2, 0, 2, 3), "uint8", "5", ""},
        {gate_item("g", 11, 2, 0, 2, 3), "int16", "5", ""},
        {gate_item("g", 11, 2, 0, 2, 3), "float32", "5", "a bit field of 3 bit(s) is no float32"},
        {gate_item("g", 13, 0, 0, 0, 0), "text", "\\x0a\\x1b(A", ""},
    };
    for (const auto& c : cases) {
        TypedView view;
        ASSERT_TRUE(parse_view(c.view, view));
        const ItemView seen = view_item(c.gate, image, view);
        EXPECT_EQ(seen.text, c.text) << c.view;
        EXPECT_EQ(seen.note.compare(0, std::string(c.note).size(), c.note), 0) << c.view << ": " << seen.note;
        EXPECT_EQ(seen.note.empty(), *c.note == '\0') << c.view;
    }
}

TEST(MediahostReasons, RefusedAnswersSayWhy) {
    const std::string busy = "error:   ReadMedia: NLGateWrite: failed(200) writing id 8";
    std::vector<std::string> all_busy = {"info:    ReadMedia: write command"};
    for (int left = 10; left >= 0; --left) {
        all_busy.push_back(busy);
        all_busy.push_back("error:   ReadMedia: " + std::to_string(left) + " retries left");
    }
    all_busy.push_back(busy);
    const ReasonCase cases[] = {
        {{"error:   ReadMedia: wrong id 9 in request"}, "wrong id: no gate 9 in the module's table"},
        {{"error:   ReadMedia: write refused for id 6: item outside the 225-byte value"},
         "the item of gate 6 lies outside the 225-byte value"},
        {{"error:   ReadMedia: NL210_32.DLL not loaded: request for id 1 not carried out"},
         "the library is not loaded: start first"},
        {{"error:   WriteMedia: request refused: buffer of 230 bytes, 231 needed",
          "error:   ReadMedia: no request to carry out: the last one was refused"},
         "request refused: buffer of 230 bytes, 231 needed"},
        {{"info:    ReadMedia: read command", "error:   ReadMedia: NLGateRead: failed(6) reading id 3"},
         "the read failed: NLGateRead answered status 6"},
        {{"info:    ReadMedia: write command",
          "info:    ReadMedia: NLGateRead: failed reading id 3 , trying NLGateReadOnNet...",
          "error:   ReadMedia: NLGateReadOnNet: failed(11) reading id 3"},
         "the read before the write failed: NLGateReadOnNet answered status 11"},
        {all_busy, "busy: NLGateWrite answered 200 to all 11 attempts"},
        {{busy, "error:   ReadMedia: 10 retries left", "error:   ReadMedia: NLGateWrite: failed(5) writing id 8"},
         "NLGateWrite answered status 5"},
        {{"info:    ReadMedia: read command"}, ""},
    };
    for (const ReasonCase& c : cases) EXPECT_EQ(refusal_reason(c.lines), c.reason) << c.lines.back();
}

TEST(MediahostReasons, FailedStartsAndStopsNameTheStep) {
    const std::pair<const char*, const char*> starts[] = {
        {"error:   StartMedia: NLDrvOpen: failed(5)", "failed at NLDrvOpen, status 5"},
        {"error:   StartMedia: NLStartSimple: failed(903)",
         "failed at NLStartSimple, status 903: the library is loaded already, stop first"},
        {"error:   StartMedia: NLConfigLoad: failed(3) on file plant.net",
         "failed at NLConfigLoad, status 3 on file plant.net"},
        {"error:   StartMedia: cannot open file C:\\x\\lwconfig.lwc", "failed: cannot open C:\\x\\lwconfig.lwc"},
        {"error:   StartMedia: error in config file lwconfig.lwc",
         "failed: the module refuses lwconfig.lwc (lwcheck shows why)"},
        {"info:    StartMedia: NLStartSimple: ok", ""},
    };
    for (const auto& c : starts)
        EXPECT_EQ(start_failure({"info:    StartMedia: NLStartSimple: starting...", c.first}), c.second) << c.first;

    EXPECT_EQ(stop_failures({"error:   StopMedia: Nothing to do"}), "nothing to do: no start succeeded");
    EXPECT_EQ(stop_failures({"error:   StopMedia: NLDrvClose: failed(5)", "info:    StopMedia: NLConfigUnload: ok",
                             "error:   StopMedia: NLStop: failed(904)"}),
              "NLDrvClose failed, status 5; NLStop failed, status 904: the library is not loaded");
    EXPECT_EQ(stop_failures({"info:    StopMedia: NLStop: ok"}), "");
}

TEST(MediahostRows, CsvAndJsonQuoteWhatNeedsIt) {
    AnswerRow row;
    row.time = "2024-06-11T14:03:22.120";
    row.id = 7;
    row.name = "nv\"a,b";
    row.kind = "halves";
    row.command = "read";
    row.status = 1;
    row.value = "500 200";
    row.raw = "01f400c8";
    row.duration_ms = 2.26;
    row.note = "a, note";
    std::ostringstream csv, json;
    write_csv_row(csv, row);
    write_json_row(json, row);
    EXPECT_EQ(csv.str(), "2024-06-11T14:03:22.120,7,\"nv\"\"a,b\",halves,read,1,500 200,01f400c8,2.3,,,\"a, note\"\n");
    EXPECT_EQ(json.str(),
              "{\"time\":\"2024-06-11T14:03:22.120\",\"id\":7,\"name\":\"nv\\\"a,b\",\"kind\":\"halves\","
              "\"command\":\"read\",\"status\":1,\"value\":\"500 200\",\"raw\":\"01f400c8\","
              "\"duration_ms\":2.3,\"reason\":\"\",\"written\":\"\",\"note\":\"a, note\"}\n");
    // One JSON type per field: a value that is a number is still a string.
    row.value = "21.5";
    row.id_known = false;
    row.name = "t\x01";
    std::ostringstream number;
    write_json_row(number, row);
    EXPECT_NE(number.str().find("\"id\":null,\"name\":\"t\\u0001\""), std::string::npos) << number.str();
    EXPECT_NE(number.str().find("\"value\":\"21.5\","), std::string::npos) << number.str();
}

TEST(MediahostLogTail, GivesWholeNewLinesOnceWithoutTheFrame) {
    const std::string file = ::testing::TempDir() + "mediahost_log_tail.log";
    std::remove(file.c_str());
    LogTail tail(file);
    EXPECT_TRUE(tail.new_lines().empty());
    std::ofstream log(file, std::ios::binary);
    log << "created: Tue Jun 11 14:03:22 2024\r\ninfo:    OpenMedia: \r\nerror:   Read" << std::flush;
    EXPECT_EQ(tail.new_lines(), (std::vector<std::string>{"info:    OpenMedia: "}));
    log << "Media: wrong id 9 in request\nclosed: Tue Jun 11 14:03:23 2024\n" << std::flush;
    EXPECT_EQ(tail.new_lines(), (std::vector<std::string>{"error:   ReadMedia: wrong id 9 in request"}));
    EXPECT_TRUE(tail.new_lines().empty());
    log.close();
    std::remove(file.c_str());
}

}  // namespace

}  // namespace media
