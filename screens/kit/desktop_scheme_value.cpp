// The portal's colour-scheme value, apart from the watch: its reader has a fuzz target.
#include "screens/kit/desktop_scheme.h"

namespace carrimo {

DesktopScheme desktopSchemeFrom(GVariant* value) {
    if (!value) return DesktopScheme::NoPreference;
    g_variant_ref(value);
    // ReadOne answers the value in a variant; the older Read in two.
    for (int depth = 0; depth < 3 && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT); ++depth) {
        GVariant* inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    DesktopScheme scheme = DesktopScheme::NoPreference;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
        const guint32 n = g_variant_get_uint32(value);
        scheme = n == 1 ? DesktopScheme::Dark : n == 2 ? DesktopScheme::Light : DesktopScheme::NoPreference;
    }
    g_variant_unref(value);
    return scheme;
}

}  // namespace carrimo
