/*
 * Streams a message's fixed texts and field values to the logger, bypassing FormattedLine's
 * capacity.
 */
#include "log/log_catalogue.h"

namespace media {

void write_log_message_by_pieces(Logger& log, const LogMessage& message, const LogValue* values) {
    for (std::size_t i = 0; i < message.piece_count; ++i) {
        const LogPiece& piece = message.pieces[i];
        if (piece.text) {
            log << piece.text;
        } else {
            values->write(log, values->value);
            // Only a field uses up a value; fixed texts leave the pointer where it is.
            ++values;
        }
    }
    log << std::endl;
}

}  // namespace media
