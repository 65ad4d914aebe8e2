#include "dormant/formulamachine.h"

#include <charconv>

namespace formulamachine {

QByteArray formatG(double value)
{
    char buffer[32];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return QByteArray(buffer, int(result.ptr - buffer));
}

double leadingNumber(const QByteArray& text)
{
    double value = 0;
    const std::from_chars_result result =
        std::from_chars(text.constData(), text.constData() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity or zero with its sign, as the C library reads it.
        return QByteArray(text.constData(), int(result.ptr - text.constData())).toDouble();
    }
    return result.ec == std::errc() ? value : 0.0;
}

} // namespace formulamachine
