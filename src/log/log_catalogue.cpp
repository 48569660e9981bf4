#include "log/log_catalogue.h"

namespace media {

void write_log_message(Logger& log, const LogMessage& message, const LogValue* values) {
    // A message is a whole line: one that the logger would drop costs no call per piece.
    if (!log.would_write()) return;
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
