#pragma once
// Every message that the module writes into "media.log", once: the module writes its lines from
// here and lwlog reads them back by the same entries, so that a changed text cannot break the
// analyser unseen. A message is the scope it is written under and its pieces in order: fixed
// texts and the fields that the caller fills in. Each piece is one item of the logger, so the
// size cap, checked before every item, cuts a line where it always has. The level is the
// caller's: some lines take it from the line before, "loaded N indices" from the count.

#include "fieldbus/nl_names.h"
#include "host/host_protocol.h"
#include "log/formatted_line.h"
#include "log/logger.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace media {

// What a field holds, and the value a caller gives for it.
enum class LogField : unsigned char {
    none,    // a fixed text
    id,      // a gate id, std::uint32_t
    code,    // a library status, std::uint16_t, written as an unsigned number
    number,  // int or unsigned int
    text,    // the rest of the line: std::string or const char*
};

struct LogPiece {
    const char* text = nullptr;  // null for a field
    std::size_t length = 0;      // of the fixed text
    LogField field = LogField::none;

    constexpr LogPiece() = default;
    constexpr LogPiece(const char* fixed) : text(fixed), length(text_length(fixed)) {}
    constexpr LogPiece(LogField kind) : field(kind) {}

private:
    static constexpr std::size_t text_length(const char* text) {
        std::size_t count = 0;
        while (text[count]) ++count;
        return count;
    }
};

constexpr LogField log_id = LogField::id;
constexpr LogField log_code = LogField::code;
constexpr LogField log_number = LogField::number;
constexpr LogField log_rest = LogField::text;

enum class LogText : std::size_t {
    open_media,
    close_media,
    current_module,
    start_simple_starting,
    start_simple_ok,
    start_simple_failed,
    config_missing,
    config_refused,
    config_load_ok,
    config_load_failed,
    gate_mark_ok,
    gate_mark_failed,
    drv_open_ok,
    drv_open_failed,
    backtask_launch_ok,
    backtask_launch_failed,
    start_out_of_memory,
    records_loaded,
    backtask_stop_ok,
    backtask_stop_failed,
    drv_close_ok,
    drv_close_failed,
    config_unload_ok,
    config_unload_failed,
    stop_ok,
    stop_failed,
    library_kept,
    nothing_to_do,
    request,
    request_refused_size,
    request_refused_no_buffer,
    read_command,
    write_command,
    gate_read_ok,
    gate_read_fallback,
    gate_read_failed,
    gate_read_on_net_ok,
    gate_read_on_net_failed,
    answer_heading,
    read_buffer_heading,
    write_buffer_heading,
    gate_write_ok,
    gate_write_failed,
    retries_left,
    wrong_id,
    library_not_loaded,
    write_refused,
    answer_refused_size,
    answer_refused_no_buffer,
    no_request,
    // Not a text: the number of texts. A new one goes before it.
    count,
};

struct LogMessage {
    static constexpr std::size_t max_pieces = 6;

    LogText text;  // its own place in the catalogue
    const char* scope;
    std::array<LogPiece, max_pieces> pieces{};
    std::size_t piece_count = 0;

    constexpr LogMessage(LogText own, const char* scope_name, std::initializer_list<LogPiece> list)
        : text(own), scope(scope_name) {
        for (const LogPiece& piece : list) pieces[piece_count++] = piece;
    }

    constexpr std::size_t field_count() const {
        std::size_t count = 0;
        for (std::size_t i = 0; i < piece_count; ++i) count += pieces[i].field != LogField::none;
        return count;
    }
    // The kind of the field with this index among the fields.
    constexpr LogField field(std::size_t index) const {
        for (std::size_t i = 0; i < piece_count; ++i)
            if (pieces[i].field != LogField::none && index-- == 0) return pieces[i].field;
        return LogField::none;
    }
};

// A text made at compile time, as a character array of its own.
template <std::size_t size>
struct LogComposed {
    char text[size] = {};
};

// Texts joined, so that a library function's name comes from the name list.
template <std::size_t... sizes>
constexpr LogComposed<(sizes + ...) - sizeof...(sizes) + 1> log_join(const char (&... parts)[sizes]) {
    LogComposed<(sizes + ...) - sizeof...(sizes) + 1> joined;
    std::size_t at = 0;
    for (const char* part : {static_cast<const char*>(parts)...})
        for (; *part; ++part) joined.text[at++] = *part;
    return joined;
}

constexpr std::size_t log_decimal_digits(std::size_t value) {
    return value < 10 ? 1 : 1 + log_decimal_digits(value / 10);
}

// A number in decimal, so that a text quoting a size takes it from where the size is defined.
template <std::size_t value>
constexpr LogComposed<log_decimal_digits(value) + 1> log_decimal() {
    LogComposed<log_decimal_digits(value) + 1> decimal;
    std::size_t rest = value;
    for (std::size_t i = log_decimal_digits(value); i-- > 0; rest /= 10)
        decimal.text[i] = static_cast<char>('0' + rest % 10);
    return decimal;
}

// The scopes: the entry points' names and the configuration loader's.
inline constexpr char log_scope_open_media[] = "OpenMedia";
inline constexpr char log_scope_close_media[] = "CloseMedia";
inline constexpr char log_scope_start_media[] = "StartMedia";
inline constexpr char log_scope_load_config[] = "load_config";
inline constexpr char log_scope_stop_media[] = "StopMedia";
inline constexpr char log_scope_write_media[] = "WriteMedia";
inline constexpr char log_scope_read_media[] = "ReadMedia";

// The loader's two operations, reported like the library's functions.
inline constexpr char nl_start_simple_name[] = "NLStartSimple";
inline constexpr char nl_stop_name[] = "NLStop";

namespace log_parts {

inline constexpr char failed[] = ": failed(";
inline constexpr char ok[] = ": ok";
inline constexpr auto start_simple_starting = log_join(nl_start_simple_name, ": starting...");
inline constexpr auto start_simple_ok = log_join(nl_start_simple_name, ok);
inline constexpr auto start_simple_failed = log_join(nl_start_simple_name, failed);
inline constexpr auto config_load_ok = log_join(nl_name::NLConfigLoad, ": loaded ");
inline constexpr auto config_load_failed = log_join(nl_name::NLConfigLoad, failed);
inline constexpr auto gate_mark_ok = log_join(nl_name::NLGateMark, ": marked ");
inline constexpr auto gate_mark_failed = log_join(nl_name::NLGateMark, failed);
inline constexpr auto drv_open_ok = log_join(nl_name::NLDrvOpen, ok, " ");
inline constexpr auto drv_open_failed = log_join(nl_name::NLDrvOpen, failed);
inline constexpr auto backtask_launch_ok = log_join(nl_name::NLBacktaskLaunch, ok, " ");
inline constexpr auto backtask_launch_failed = log_join(nl_name::NLBacktaskLaunch, failed);
inline constexpr auto backtask_stop_ok = log_join(nl_name::NLBacktaskStop, ok);
inline constexpr auto backtask_stop_failed = log_join(nl_name::NLBacktaskStop, failed);
inline constexpr auto drv_close_ok = log_join(nl_name::NLDrvClose, ok);
inline constexpr auto drv_close_failed = log_join(nl_name::NLDrvClose, failed);
inline constexpr auto config_unload_ok = log_join(nl_name::NLConfigUnload, ok);
inline constexpr auto config_unload_failed = log_join(nl_name::NLConfigUnload, failed);
inline constexpr auto stop_ok = log_join(nl_stop_name, ok);
inline constexpr auto stop_failed = log_join(nl_stop_name, failed);
inline constexpr auto library_kept =
    log_join(nl_stop_name, ": not called, the background task may still run: ", nl_library_file_name, " stays loaded");
inline constexpr auto library_not_loaded = log_join(nl_library_file_name, " not loaded: request for id ");
inline constexpr auto value_size = log_decimal<gate_value_size>();
inline constexpr auto write_refused_end = log_join(": item outside the ", value_size.text, "-byte value");
inline constexpr auto gate_read_ok = log_join(nl_name::NLGateRead, ": ok reading id ");
inline constexpr auto gate_read_fallback = log_join(nl_name::NLGateRead, ": failed reading id ");
inline constexpr auto gate_read_fallback_end = log_join(" , trying ", nl_name::NLGateReadOnNet, "...");
inline constexpr auto gate_read_failed = log_join(nl_name::NLGateRead, failed);
inline constexpr auto gate_read_on_net_ok = log_join(nl_name::NLGateReadOnNet, ": ok reading id ");
inline constexpr auto gate_read_on_net_failed = log_join(nl_name::NLGateReadOnNet, failed);
inline constexpr auto gate_write_ok = log_join(nl_name::NLGateWrite, ": ok writing id ");
inline constexpr auto gate_write_failed = log_join(nl_name::NLGateWrite, failed);
inline constexpr char status_end[] = ")";
inline constexpr char request_refused[] = "request refused";
inline constexpr char answer_refused[] = "cannot answer";
inline constexpr char buffer_of[] = ": buffer of ";
inline constexpr char bytes_and[] = " bytes, ";
inline constexpr char needed[] = " needed";
inline constexpr char no_buffer[] = ": no buffer";
inline constexpr char reading_id[] = " reading id ";
inline constexpr char writing_id[] = " writing id ";

}  // namespace log_parts

inline constexpr LogMessage log_messages[] = {
    {LogText::open_media, log_scope_open_media, {}},
    {LogText::close_media, log_scope_close_media, {}},

    {LogText::current_module, log_scope_start_media, {"current module: ", log_rest}},
    {LogText::start_simple_starting, log_scope_start_media, {log_parts::start_simple_starting.text}},
    {LogText::start_simple_ok, log_scope_start_media, {log_parts::start_simple_ok.text}},
    {LogText::start_simple_failed,
     log_scope_start_media,
     {log_parts::start_simple_failed.text, log_code, log_parts::status_end}},
    {LogText::config_missing, log_scope_start_media, {"cannot open file ", log_rest}},
    {LogText::config_refused, log_scope_start_media, {"error in config file ", log_rest}},
    {LogText::config_load_ok, log_scope_start_media, {log_parts::config_load_ok.text, log_rest}},
    {LogText::config_load_failed,
     log_scope_start_media,
     {log_parts::config_load_failed.text, log_code, log_parts::status_end, " on file ", log_rest}},
    {LogText::gate_mark_ok, log_scope_start_media, {log_parts::gate_mark_ok.text, log_rest}},
    {LogText::gate_mark_failed,
     log_scope_start_media,
     {log_parts::gate_mark_failed.text, log_code, log_parts::status_end}},
    {LogText::drv_open_ok, log_scope_start_media, {log_parts::drv_open_ok.text}},
    {LogText::drv_open_failed,
     log_scope_start_media,
     {log_parts::drv_open_failed.text, log_code, log_parts::status_end}},
    {LogText::backtask_launch_ok, log_scope_start_media, {log_parts::backtask_launch_ok.text}},
    {LogText::backtask_launch_failed,
     log_scope_start_media,
     {log_parts::backtask_launch_failed.text, log_code, log_parts::status_end}},
    {LogText::start_out_of_memory, log_scope_start_media, {"out of memory"}},
    {LogText::records_loaded, log_scope_load_config, {"loaded ", log_number, " indices"}},

    {LogText::backtask_stop_ok, log_scope_stop_media, {log_parts::backtask_stop_ok.text}},
    {LogText::backtask_stop_failed,
     log_scope_stop_media,
     {log_parts::backtask_stop_failed.text, log_code, log_parts::status_end}},
    {LogText::drv_close_ok, log_scope_stop_media, {log_parts::drv_close_ok.text}},
    {LogText::drv_close_failed,
     log_scope_stop_media,
     {log_parts::drv_close_failed.text, log_code, log_parts::status_end}},
    {LogText::config_unload_ok, log_scope_stop_media, {log_parts::config_unload_ok.text}},
    {LogText::config_unload_failed,
     log_scope_stop_media,
     {log_parts::config_unload_failed.text, log_code, log_parts::status_end}},
    {LogText::stop_ok, log_scope_stop_media, {log_parts::stop_ok.text}},
    {LogText::stop_failed, log_scope_stop_media, {log_parts::stop_failed.text, log_code, log_parts::status_end}},
    {LogText::library_kept, log_scope_stop_media, {log_parts::library_kept.text}},
    {LogText::nothing_to_do, log_scope_stop_media, {"Nothing to do"}},

    {LogText::request, log_scope_write_media, {"request:"}},
    {LogText::request_refused_size,
     log_scope_write_media,
     {log_parts::request_refused, log_parts::buffer_of, log_number, log_parts::bytes_and, log_number,
      log_parts::needed}},
    {LogText::request_refused_no_buffer, log_scope_write_media, {log_parts::request_refused, log_parts::no_buffer}},

    {LogText::read_command, log_scope_read_media, {"read command"}},
    {LogText::write_command, log_scope_read_media, {"write command"}},
    {LogText::gate_read_ok, log_scope_read_media, {log_parts::gate_read_ok.text, log_id}},
    {LogText::gate_read_fallback,
     log_scope_read_media,
     {log_parts::gate_read_fallback.text, log_id, log_parts::gate_read_fallback_end.text}},
    {LogText::gate_read_failed,
     log_scope_read_media,
     {log_parts::gate_read_failed.text, log_code, log_parts::status_end, log_parts::reading_id, log_id}},
    {LogText::gate_read_on_net_ok, log_scope_read_media, {log_parts::gate_read_on_net_ok.text, log_id}},
    {LogText::gate_read_on_net_failed,
     log_scope_read_media,
     {log_parts::gate_read_on_net_failed.text, log_code, log_parts::status_end, log_parts::reading_id, log_id}},
    {LogText::answer_heading, log_scope_read_media, {"answer:"}},
    {LogText::read_buffer_heading, log_scope_read_media, {"read buffer:"}},
    {LogText::write_buffer_heading, log_scope_read_media, {"buffer to write:"}},
    {LogText::gate_write_ok, log_scope_read_media, {log_parts::gate_write_ok.text, log_id}},
    {LogText::gate_write_failed,
     log_scope_read_media,
     {log_parts::gate_write_failed.text, log_code, log_parts::status_end, log_parts::writing_id, log_id}},
    {LogText::retries_left, log_scope_read_media, {log_number, " retries left"}},
    {LogText::wrong_id, log_scope_read_media, {"wrong id ", log_id, " in request"}},
    {LogText::library_not_loaded,
     log_scope_read_media,
     {log_parts::library_not_loaded.text, log_id, " not carried out"}},
    {LogText::write_refused,
     log_scope_read_media,
     {"write refused for id ", log_id, log_parts::write_refused_end.text}},
    {LogText::answer_refused_size,
     log_scope_read_media,
     {log_parts::answer_refused, log_parts::buffer_of, log_number, log_parts::bytes_and, log_number,
      log_parts::needed}},
    {LogText::answer_refused_no_buffer, log_scope_read_media, {log_parts::answer_refused, log_parts::no_buffer}},
    {LogText::no_request, log_scope_read_media, {"no request to carry out: the last one was refused"}},
};

constexpr std::size_t log_message_count = sizeof(log_messages) / sizeof(log_messages[0]);

constexpr bool log_messages_in_order() {
    for (std::size_t i = 0; i < log_message_count; ++i)
        if (static_cast<std::size_t>(log_messages[i].text) != i) return false;
    return true;
}
// A fixed text goes into a formatted line unsearched: a newline in it would go unseen by the
// logger, which stores a newline as CR LF on Windows.
constexpr bool log_fixed_texts_hold_no_newline() {
    for (const LogMessage& message : log_messages)
        for (std::size_t i = 0; i < message.piece_count; ++i)
            for (std::size_t at = 0; at < message.pieces[i].length; ++at)
                if (message.pieces[i].text[at] == '\n') return false;
    return true;
}

static_assert(log_messages_in_order(), "each message stands at the place of its LogText");
static_assert(log_fixed_texts_hold_no_newline(), "no fixed text of a message holds a newline");
static_assert(static_cast<std::size_t>(LogText::count) == log_message_count, "every LogText has its message");

constexpr const LogMessage& log_message_of(LogText text) { return log_messages[static_cast<std::size_t>(text)]; }

// One field's value, handed to the writer without its type.
struct LogValue {
    const void* value = nullptr;
    void (*write)(Logger& log, const void* value) = nullptr;
    void (*format)(FormattedLine& line, const void* value) = nullptr;
};

namespace log_values {

template <class Value>
void format(FormattedLine& line, const void* value) {
    const Value& v = *static_cast<const Value*>(value);
    if constexpr (std::is_same_v<Value, std::uint16_t>)
        line.number(static_cast<unsigned>(v));
    else if constexpr (std::is_same_v<Value, std::string>)
        line.text(v.c_str());
    else
        line.number(v);
}

template <>
inline void format<const char*>(FormattedLine& line, const void* value) {
    line.text(*static_cast<const char* const*>(value));
}

template <class Value>
void write(Logger& log, const void* value) {
    const Value& v = *static_cast<const Value*>(value);
    if constexpr (std::is_same_v<Value, std::uint16_t>)
        log << static_cast<unsigned>(v);
    else
        log << v;
}

template <class Value>
constexpr bool fits(LogField field) {
    switch (field) {
    case LogField::id: return std::is_same_v<Value, std::uint32_t>;
    case LogField::code: return std::is_same_v<Value, std::uint16_t>;
    case LogField::number: return std::is_same_v<Value, int> || std::is_same_v<Value, unsigned>;
    case LogField::text: return std::is_same_v<Value, std::string> || std::is_same_v<Value, const char*>;
    case LogField::none: break;
    }
    return false;
}

template <class... Values>
constexpr bool fit(const LogMessage& message) {
    std::size_t index = 0;
    static_cast<void>(index);  // no values: nothing to count
    return (fits<Values>(message.field(index++)) && ...);
}

}  // namespace log_values

// A field's value for write_log_message.
template <class Value>
LogValue log_value(const Value& value) {
    return LogValue{&value, &log_values::write<Value>, &log_values::format<Value>};
}

// The message's pieces written one by one and the line ended, for a line that does not fit a
// formatted line.
void write_log_message_by_pieces(Logger& log, const LogMessage& message, const LogValue* values);

// Writes the message's pieces with one value for each field, in order, and ends the line: built
// once and handed over whole, or piece by piece when it does not fit a formatted line. Inline, so
// that each message's line is formatted with its texts and their lengths as constants, without
// reading its catalogue entry at run time: a line's path runs cold after each write call.
[[gnu::always_inline]] inline void write_log_message(Logger& log, const LogMessage& message, const LogValue* values) {
    // A message is a whole line: one that the logger would drop costs no formatting.
    if (!log.would_write()) return;
    FormattedLine line;
    const LogValue* value = values;
    for (std::size_t i = 0; i < message.piece_count; ++i) {
        const LogPiece& piece = message.pieces[i];
        if (piece.text) {
            line.fixed(piece.text, piece.length);
        } else {
            // A value for each field: log_message checks their count and types when compiling.
            value->format(line, value->value);  // NOLINT(clang-analyzer-core.CallAndMessage)
            ++value;
        }
    }
    if (line.fits())
        log.write_line(line);
    else
        write_log_message_by_pieces(log, message, values);
}

// The same, with the count and the types of the values checked against the message when compiling.
// Inline in the code that writes the line, so that the line's write call returns straight into it:
// one cold return fewer after each write call.
template <LogText text, class... Values>
[[gnu::always_inline]] inline void log_message(Logger& log, const Values&... values) {
    constexpr const LogMessage& message = log_message_of(text);
    static_assert(message.field_count() == sizeof...(Values), "one value for each field of the message");
    static_assert(log_values::fit<Values...>(message), "each value of the type its field takes");
    const LogValue list[] = {log_value(values)..., LogValue{}};
    write_log_message(log, message, list);
}

}  // namespace media
