#pragma once
// The symbols under which the six exports are found, as a host binds them: the MSVC decorations
// in the Windows module, the compiler's own mangled names in the native shared object.

namespace media {

#if defined(_WIN32)
#define MEDIA_SYMBOL(msvc, native) msvc
#else
#define MEDIA_SYMBOL(msvc, native) native
#endif

constexpr const char* open_media_symbol = MEDIA_SYMBOL("?OpenMedia@@YAHAAJ@Z", "_Z9OpenMediaRl");
constexpr const char* close_media_symbol = MEDIA_SYMBOL("?CloseMedia@@YAHAAJ@Z", "_Z10CloseMediaRl");
constexpr const char* start_media_symbol = MEDIA_SYMBOL("?StartMedia@@YAHAAJ@Z", "_Z10StartMediaRl");
constexpr const char* stop_media_symbol = MEDIA_SYMBOL("?StopMedia@@YAHAAJ@Z", "_Z9StopMediaRl");
constexpr const char* write_media_symbol = MEDIA_SYMBOL("?WriteMedia@@YAHAAJPADHAAH@Z", "_Z10WriteMediaRlPciRi");
constexpr const char* read_media_symbol = MEDIA_SYMBOL("?ReadMedia@@YAHAAJPADHAAH@Z", "_Z9ReadMediaRlPciRi");

#undef MEDIA_SYMBOL

using MediaControlFunction = int (*)(long&);
using MediaExchangeFunction = int (*)(long&, char*, int, int&);

}  // namespace media
