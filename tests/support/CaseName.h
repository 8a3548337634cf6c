#pragma once
// Names and printouts for the cases of parameterised tests. A case's name ends its test's name, which ctest shows
// and -R selects: letters, digits and '_' only, the same in every build. Its printout follows "GetParam() =" in
// failure messages and in --gtest_list_tests, on one line.
#include <QByteArray>
#include <QString>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace TestSupport {

// text as a case name: ASCII letters and digits stay, each run of other characters becomes one '_' (none at
// either end); "Empty" when nothing stays.
inline std::string caseName(std::string_view text)
{
    std::string name;
    bool gap = false;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
            if (gap && !name.empty())
                name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? std::string("Empty") : name;
}

// A number as a case name: "minus" for the sign, '_' for the decimal point ("-18.5" gives "minus18_5").
inline std::string caseName(double number)
{
    const QString text = QString::number(number);
    return (number < 0 ? std::string("minus") : std::string()) + caseName(text.toStdString());
}

// text in double quotes on one line: quotes, backslashes and control characters escaped; UTF-8 kept as it is, or
// with bytes, every byte beyond ASCII as \xNN (bytes that need not be text: a sheet in a legacy encoding).
inline std::string quoted(std::string_view text, bool bytes = false)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f || (bytes && u >= 0x80)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}
inline std::string quoted(const char* text) { return text ? quoted(std::string_view(text)) : std::string("none"); }
inline std::string quoted(const QString& text)
{
    const std::string utf8 = text.toStdString();
    return quoted(std::string_view(utf8));
}
inline std::string quoted(const QByteArray& bytes)
{
    return quoted(std::string_view(bytes.constData(), bytes.size()), true);
}

} // namespace TestSupport
