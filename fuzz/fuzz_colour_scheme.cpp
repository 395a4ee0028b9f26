// The desktop portal's colour-scheme value: any bytes, read as a serialised
// variant the way a reply or a signal from the bus arrives (untrusted). No
// crash, no leak, and only a uint32 of 1 or 2 names a scheme.
#include <cstdint>
#include <cstdlib>

#include "screens/kit/desktop_scheme.h"

using namespace carrimo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GBytes* bytes = g_bytes_new(data, size);
    GVariant* value = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE_VARIANT, bytes, FALSE));
    const DesktopScheme scheme = desktopSchemeFrom(value);
    if (scheme != DesktopScheme::NoPreference) {
        // A named scheme came from a number in at most three variants.
        GVariant* inner = g_variant_ref(value);
        for (int depth = 0; depth < 3 && g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT); ++depth) {
            GVariant* next = g_variant_get_variant(inner);
            g_variant_unref(inner);
            inner = next;
        }
        if (!g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) std::abort();
        const guint32 n = g_variant_get_uint32(inner);
        if ((n == 1) != (scheme == DesktopScheme::Dark) || (n == 2) != (scheme == DesktopScheme::Light)) std::abort();
        g_variant_unref(inner);
    }
    g_variant_unref(value);
    g_bytes_unref(bytes);
    return 0;
}
