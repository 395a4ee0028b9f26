// ICU, loaded by the first number, date or status text it formats. Its
// libraries took about 1.5 ms of the application library's loading. Only
// ICU's C interface is used, whose functions can be resolved one by one; the
// headers give them ICU's versioned names, and so do these definitions.
#include <unicode/uchar.h>
#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>
#include <unicode/uvernum.h>

#include "app/lazy_library.h"

// The formats library; the common library comes with it.
#define ICU_LIBRARY "libicui18n.so." U_ICU_VERSION_SHORT

// The version suffix comes from the same headers that rename the functions, so the file opened and
// the symbols looked up agree: with ICU 74 headers, "libicui18n.so.74" is asked for
// "u_strToUTF8_74". Functions of the common library are found through this one handle because
// dlsym also searches a library's dependencies. The handle is opened once and kept; each forwarder
// below then caches its own function pointer. A forwarder must repeat the header's signature
// exactly, and a new ICU call needs its own line here, otherwise the linker ties the application
// to ICU at start again.
CARRIMO_LAZY_LIBRARY(icuLibrary, ICU_LIBRARY)

#define FORWARD(ret, name, params, args) CARRIMO_LAZY_FORWARD(icuLibrary, ICU_LIBRARY, ret, name, params, args)

FORWARD(UBool, u_isUWhiteSpace, (UChar32 c), (c))
FORWARD(UChar*, u_strFromUTF8,
        (UChar * dest, int32_t capacity, int32_t* length, const char* src, int32_t srcLength, UErrorCode* status),
        (dest, capacity, length, src, srcLength, status))
FORWARD(UChar*, u_strFromUTF8WithSub,
        (UChar * dest, int32_t capacity, int32_t* length, const char* src, int32_t srcLength, UChar32 sub,
         int32_t* substitutions, UErrorCode* status),
        (dest, capacity, length, src, srcLength, sub, substitutions, status))
FORWARD(char*, u_strToUTF8,
        (char* dest, int32_t capacity, int32_t* length, const UChar* src, int32_t srcLength, UErrorCode* status),
        (dest, capacity, length, src, srcLength, status))
FORWARD(char*, u_strToUTF8WithSub,
        (char* dest, int32_t capacity, int32_t* length, const UChar* src, int32_t srcLength, UChar32 sub,
         int32_t* substitutions, UErrorCode* status),
        (dest, capacity, length, src, srcLength, sub, substitutions, status))
FORWARD(int32_t, u_strToLower,
        (UChar * dest, int32_t capacity, const UChar* src, int32_t srcLength, const char* locale, UErrorCode* status),
        (dest, capacity, src, srcLength, locale, status))

FORWARD(UCalendar*, ucal_open,
        (const UChar* zone, int32_t length, const char* locale, UCalendarType type, UErrorCode* status),
        (zone, length, locale, type, status))
FORWARD(void, ucal_close, (UCalendar * calendar), (calendar))
FORWARD(void, ucal_clear, (UCalendar * calendar), (calendar))
FORWARD(void, ucal_setDate, (UCalendar * calendar, int32_t year, int32_t month, int32_t day, UErrorCode* status),
        (calendar, year, month, day, status))
FORWARD(UDate, ucal_getMillis, (const UCalendar* calendar, UErrorCode* status), (calendar, status))
FORWARD(int32_t, ucal_getAttribute, (const UCalendar* calendar, UCalendarAttribute attribute), (calendar, attribute))

FORWARD(UDateFormat*, udat_open,
        (UDateFormatStyle timeStyle, UDateFormatStyle dateStyle, const char* locale, const UChar* zone,
         int32_t zoneLength, const UChar* pattern, int32_t patternLength, UErrorCode* status),
        (timeStyle, dateStyle, locale, zone, zoneLength, pattern, patternLength, status))
FORWARD(void, udat_close, (UDateFormat * format), (format))
FORWARD(void, udat_setContext, (UDateFormat * format, UDisplayContext value, UErrorCode* status),
        (format, value, status))
FORWARD(int32_t, udat_format,
        (const UDateFormat* format, UDate when, UChar* result, int32_t capacity, UFieldPosition* position,
         UErrorCode* status),
        (format, when, result, capacity, position, status))
FORWARD(int32_t, udat_getSymbols,
        (const UDateFormat* format, UDateFormatSymbolType type, int32_t index, UChar* result, int32_t capacity,
         UErrorCode* status),
        (format, type, index, result, capacity, status))
FORWARD(UDateTimePatternGenerator*, udatpg_open, (const char* locale, UErrorCode* status), (locale, status))
FORWARD(void, udatpg_close, (UDateTimePatternGenerator * generator), (generator))
FORWARD(int32_t, udatpg_getBestPattern,
        (UDateTimePatternGenerator * generator, const UChar* skeleton, int32_t length, UChar* pattern,
         int32_t capacity, UErrorCode* status),
        (generator, skeleton, length, pattern, capacity, status))

FORWARD(UNumberFormat*, unum_open,
        (UNumberFormatStyle style, const UChar* pattern, int32_t length, const char* locale, UParseError* error,
         UErrorCode* status),
        (style, pattern, length, locale, error, status))
FORWARD(void, unum_close, (UNumberFormat * format), (format))
FORWARD(void, unum_applyPattern,
        (UNumberFormat * format, UBool localized, const UChar* pattern, int32_t length, UParseError* error,
         UErrorCode* status),
        (format, localized, pattern, length, error, status))
FORWARD(int32_t, unum_formatDouble,
        (const UNumberFormat* format, double number, UChar* result, int32_t capacity, UFieldPosition* position,
         UErrorCode* status),
        (format, number, result, capacity, position, status))
FORWARD(int32_t, unum_getSymbol,
        (const UNumberFormat* format, UNumberFormatSymbol symbol, UChar* buffer, int32_t size, UErrorCode* status),
        (format, symbol, buffer, size, status))
FORWARD(void, unum_setSymbol,
        (UNumberFormat * format, UNumberFormatSymbol symbol, const UChar* value, int32_t length, UErrorCode* status),
        (format, symbol, value, length, status))
FORWARD(void, unum_setAttribute, (UNumberFormat * format, UNumberFormatAttribute attribute, int32_t value),
        (format, attribute, value))
FORWARD(void, unum_setTextAttribute,
        (UNumberFormat * format, UNumberFormatTextAttribute tag, const UChar* value, int32_t length,
         UErrorCode* status),
        (format, tag, value, length, status))
FORWARD(int32_t, unum_toPattern,
        (const UNumberFormat* format, UBool localized, UChar* result, int32_t capacity, UErrorCode* status),
        (format, localized, result, capacity, status))
