#include "refhost/HostText.h"

#include "platform/kernel/kqkernel.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace hosttext {

namespace {

const char* ConverterName(unsigned int codePage) {
    switch (codePage) {
    case 932:
        return "CP932";
    case 936:
        return "GBK";
    case 949:
        return "CP949";
    case 950:
        return "BIG5";
    default:
        return "CP1252";
    }
}

// The length of the UTF-8 sequence that starts with the byte.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Runs iconv over the whole input. What it cannot take becomes `replacement`: a single byte
// of a code-page input, a whole sequence of a UTF-8 input.
QByteArray Convert(const char* to, const char* from, const char* input, size_t length,
                   const QByteArray& replacement, bool utf8Input) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QByteArray(input, static_cast<int>(length));
    QByteArray out;
    std::vector<char> buffer(4 * length + 16);
    char* in = const_cast<char*>(input);
    size_t inLeft = length;
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), static_cast<int>(buffer.size() - outLeft));
        if (done != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        out.append(replacement);
        size_t step = utf8Input ? Utf8SequenceLength(static_cast<unsigned char>(*in)) : 1;
        step = step < inLeft ? step : inLeft;
        in += step;
        inLeft -= step;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

} // namespace

QString FromCodePage(const char* text) {
    if (!text || !*text)
        return QString();
    QByteArray utf8 = Convert("UTF-8", ConverterName(GetACP()), text, std::strlen(text),
                              QByteArray("\xEF\xBF\xBD"), false);
    return QString::fromUtf8(utf8);
}

QByteArray ToCodePage(const QString& text) {
    if (text.isEmpty())
        return QByteArray();
    QByteArray utf8 = text.toUtf8();
    return Convert(ConverterName(GetACP()), "UTF-8", utf8.constData(),
                   static_cast<size_t>(utf8.size()), QByteArray("?"), true);
}

} // namespace hosttext
