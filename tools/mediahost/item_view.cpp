/*
 * Renders an item in the type the user chose, with an early return for each case that the view
 * cannot decide. The item's place is checked before the image is read, a bit field is answered
 * from item_value, and the rest goes to view_bytes, whose error becomes the note.
 */
#include "tools/mediahost/item_view.h"

#include "tools/mediahost/item_value.h"

namespace media {

namespace {

bool is_integer(ViewType type) { return type != ViewType::float32 && type != ViewType::text; }

}  // namespace

ItemView view_item(const GateEntry& gate, const unsigned char* image, const TypedView& view) {
    ItemView seen;
    const ItemPlace place = item_place(gate);
    if (place.count == 0) {
        seen.note = "the item lies outside the value";
        return seen;
    }
    const std::string own = item_value(gate, image);
    if (gate.data_type == data_type_bit_field) {
        seen.text = own;
        seen.number = !own.empty();
        // An integer view of whatever width or byte order suits a bit field, so only float32, text
        // or a field without bits earns a note.
        if (!is_integer(view.type) || own.empty())
            seen.note = "a bit field of " + std::to_string(gate.bit_count) + " bit(s) is no " + view_name(view) +
                        ": the item's own value";
        return seen;
    }
    std::string error;
    if (!view_bytes(view, image + place.offset, place.count, seen.text, error)) {
        seen.text = own;
        seen.note = error + ": the item's own value";
        return seen;
    }
    // One number, not nan or inf.
    seen.number =
        view.type != ViewType::text && !seen.text.empty() && seen.text.find_first_of(" ni") == std::string::npos;
    return seen;
}

}  // namespace media
