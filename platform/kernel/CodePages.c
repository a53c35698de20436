// SPDX-License-Identifier: MIT
#include "kqkernel.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

// Settles which code page the process uses and steps through text by whole characters. GetACP
// prefers the override, then a cached environment lookup; IsDBCSLeadByte, GetSystemMetrics and
// CharNextA ask it on each call, so a new override reaches them at once. The Ex variants take the
// page as an argument and ignore that state. The interlocked counters stand apart and rest on
// compiler atomics.
static unsigned int g_override = 0;
static unsigned int g_fromEnvironment = 0;
static int g_metricQueries = 0;

static unsigned int code_page_of_charset(const char* name) {
    static const struct {
        const char* name;
        unsigned int codePage;
    } table[] = {{"SHIFT_JIS", 932}, {"SHIFT-JIS", 932}, {"SJIS", 932},  {"CP932", 932},
                 {"WINDOWS-31J", 932}, {"GBK", 936},     {"CP936", 936}, {"GB2312", 936},
                 {"EUC-KR", 949},     {"CP949", 949},    {"UHC", 949},   {"BIG5", 950},
                 {"BIG5-HKSCS", 950}, {"CP950", 950},  {"UTF-8", 65001}, {"UTF8", 65001}};
    if (name)
        for (size_t i = 0; i < sizeof table / sizeof table[0]; ++i)
            if (strcasecmp(name, table[i].name) == 0)
                return table[i].codePage;
    return 1252;
}

static unsigned int environment_code_page(void) {
    const char* forced = getenv("KQ_CODEPAGE");
    // The number is not checked against the known pages: "1250" is returned as 1250, which the
    // functions below treat as single-byte.
    if (forced && *forced)
        return (unsigned int)strtoul(forced, NULL, 10);
    // Ask the user's locale without switching the process's own.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", (locale_t)0);
    unsigned int cp = 1252;
    if (loc) {
        // The charset name belongs to loc, so it is turned into a number before the locale is
        // freed.
        cp = code_page_of_charset(nl_langinfo_l(CODESET, loc));
        freelocale(loc);
    }
    return cp;
}

unsigned int GetACP(void) {
    if (g_override)
        return g_override;
    // Zero marks an empty cache. Once a nonzero page is stored, later changes to the environment
    // go unnoticed.
    if (!g_fromEnvironment)
        g_fromEnvironment = environment_code_page();
    return g_fromEnvironment;
}

void KqSetCodePage(unsigned int codePage) { g_override = codePage; }

int KqIsDbcsCodePage(unsigned int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

const char* KqConverterName(unsigned int codePage) {
    switch (codePage) {
    case 932:
        return "CP932";
    case 936:
        return "GBK";
    case 949:
        return "CP949";
    case 950:
        return "BIG5";
    case 65001:
        return "UTF-8";
    default:
        return "CP1252";
    }
}

int IsDBCSLeadByteEx(unsigned int codePage, unsigned char b) {
    switch (codePage) {
    case 932:
        // The gap between the two ranges includes the single-byte half-width katakana, 0xA1 to
        // 0xDF, which must not swallow the byte after them.
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    default:
        return 0;
    }
}

int IsDBCSLeadByte(unsigned char b) { return IsDBCSLeadByteEx(GetACP(), b); }

int GetSystemMetrics(int index) {
    ++g_metricQueries;
    return index == SM_DBCSENABLED ? KqIsDbcsCodePage(GetACP()) : 0;
}

int KqSystemMetricsQueries(void) { return g_metricQueries; }

static int is_continuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// Bytes in the well-formed UTF-8 sequence at p, or 1 when none starts there. Overlong
// forms, surrogates and values past U+10FFFF are not characters, so their first byte stands
// alone. The terminator is not a continuation byte, so a sequence cut by it is a single byte.
static int utf8_length(const unsigned char* p) {
    unsigned char b = p[0];
    // Below 0xC2 lie ASCII, stray continuation bytes and the leads 0xC0 and 0xC1, which could
    // start only overlong forms.
    if (b < 0xC2 || b > 0xF4)
        return 1;
    if (b <= 0xDF)
        return is_continuation(p[1]) ? 2 : 1;
    // Four lead bytes narrow the range of the second byte. E0 80 80 would be an overlong form:
    // 0x80 is below the low bound 0xA0, so the step is 1.
    unsigned char low = 0x80, high = 0xBF;
    if (b == 0xE0)
        low = 0xA0;
    else if (b == 0xED)
        high = 0x9F;
    else if (b == 0xF0)
        low = 0x90;
    else if (b == 0xF4)
        high = 0x8F;
    // Checking in order keeps reads inside the string: a terminator here is below low, so p[2] is
    // not touched.
    if (p[1] < low || p[1] > high)
        return 1;
    if (b <= 0xEF)
        return is_continuation(p[2]) ? 3 : 1;
    return is_continuation(p[2]) && is_continuation(p[3]) ? 4 : 1;
}

char* CharNextExA(unsigned short codePage, const char* p, unsigned long flags) {
    (void)flags;
    if (!p)
        return NULL;
    if (*p == 0)
        return (char*)p;
    if (codePage == 65001)
        return (char*)p + utf8_length((const unsigned char*)p);
    // Under 932 the pair 83 5C is stepped as one character, so its 5C is not taken for a
    // backslash. The test of p[1] keeps a lone lead byte from carrying the step past the
    // terminator.
    if (IsDBCSLeadByteEx(codePage, (unsigned char)p[0]) && p[1] != 0)
        return (char*)p + 2;
    return (char*)p + 1;
}

char* CharNextA(const char* p) { return CharNextExA((unsigned short)GetACP(), p, 0); }

int32_t InterlockedIncrement(volatile int32_t* value) {
    // Returns the value after the change, so when several threads count down, just the one that
    // reaches zero sees 0.
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

int32_t InterlockedDecrement(volatile int32_t* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
