#include "foundation/Multibyte.h"

#include "platform/crt/kqcrt.h"
#include "platform/kernel/kqkernel.h"

#include <cstring>

namespace {
int dbcsEnabled = -1;
}

int IsDbcsEnabled() {
    if (dbcsEnabled < 0)
        dbcsEnabled = GetSystemMetrics(SM_DBCSENABLED);
    return dbcsEnabled;
}

const char* NextChar(const char* p) {
    if (!p)
        return nullptr;
    if (!IsDbcsEnabled())
        return p + 1;
    const char* q = CharNextA(p);
    return q == p ? p + 1 : q;
}

char* NextChar(char* p) { return const_cast<char*>(NextChar(static_cast<const char*>(p))); }

int IsSingleByteChar(const char* p, int c) {
    if (!p)
        return 0;
    if (IsDbcsEnabled()) {
        const char* q = NextChar(p);
        if (q && q - p != 1)
            return 0;
    }
    return static_cast<unsigned char>(*p) == static_cast<unsigned char>(c);
}

const char* FindChar(const char* s, int c) {
    if (!s)
        return nullptr;
    if (!IsDbcsEnabled())
        return std::strchr(s, c);
    for (const char* p = s; *p; p = NextChar(p))
        if (IsSingleByteChar(p, c))
            return p;
    return nullptr;
}

const char* FindLastChar(const char* s, int c) {
    if (!s)
        return nullptr;
    if (!IsDbcsEnabled())
        return std::strrchr(s, c);
    const char* found = nullptr;
    for (const char* p = s; *p; p = NextChar(p))
        if (IsSingleByteChar(p, c))
            found = p;
    return found;
}

int IsWhiteSpaceChar(const char* p) {
    if (!p || !IsSingleByteChar(p, *p))
        return 0;
    // The runtime's test takes the byte as the signed character it is, widened.
    return _ismbcspace(static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(*p))));
}

namespace foundation_testing {
void ResetDbcsQuery() { dbcsEnabled = -1; }
} // namespace foundation_testing
