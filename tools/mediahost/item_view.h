#pragma once
// A gate's item seen through a typed view (--as). A bit field shows its field, not its byte; a
// view that does not fit the item shows the item's own value instead, with a note saying why.

#include "config/gate_table.h"
#include "tools/mediahost/typed_view.h"

#include <string>

namespace media {

struct ItemView {
    std::string text;
    std::string note;     // empty when the view fits the item
    bool number = false;  // the text is one finite number
};

ItemView view_item(const GateEntry& gate, const unsigned char* image, const TypedView& view);

}  // namespace media
