#include "log/log_catalogue.h"

namespace media {

void write_log_message(Logger& log, const LogMessage& message, const LogValue* values) {
    // A message is a whole line: one that the logger would drop costs no formatting.
    if (!log.would_write()) return;
    FormattedLine line;
    const LogValue* value = values;
    for (std::size_t i = 0; i < message.piece_count; ++i) {
        const LogPiece& piece = message.pieces[i];
        if (piece.text) {
            line.fixed(piece.text, piece.length);
        } else {
            value->format(line, value->value);
            ++value;
        }
    }
    if (line.fits()) {
        log.write_line(line);
        return;
    }
    for (std::size_t i = 0; i < message.piece_count; ++i) {
        const LogPiece& piece = message.pieces[i];
        if (piece.text) {
            log << piece.text;
        } else {
            values->write(log, values->value);
            ++values;
        }
    }
    log << std::endl;
}

}  // namespace media
