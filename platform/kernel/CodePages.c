#include "kqkernel.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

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
                 {"BIG5-HKSCS", 950}, {"CP950", 950}};
    if (name)
        for (size_t i = 0; i < sizeof table / sizeof table[0]; ++i)
            if (strcasecmp(name, table[i].name) == 0)
                return table[i].codePage;
    return 1252;
}

static unsigned int environment_code_page(void) {
    const char* forced = getenv("KQ_CODEPAGE");
    if (forced && *forced)
        return (unsigned int)strtoul(forced, NULL, 10);
    // Ask the user's locale without switching the process's own.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", (locale_t)0);
    unsigned int cp = 1252;
    if (loc) {
        cp = code_page_of_charset(nl_langinfo_l(CODESET, loc));
        freelocale(loc);
    }
    return cp;
}

unsigned int GetACP(void) {
    if (g_override)
        return g_override;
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

char* CharNextA(const char* p) {
    if (!p)
        return NULL;
    if (*p == 0)
        return (char*)p;
    if (IsDBCSLeadByte((unsigned char)p[0]) && p[1] != 0)
        return (char*)p + 2;
    return (char*)p + 1;
}

int32_t InterlockedIncrement(volatile int32_t* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

int32_t InterlockedDecrement(volatile int32_t* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
