/*
 * Turns the arguments of a host call into text: a JNI signature, and a readable description for
 * log lines. describeCall wraps describeArgs, which relies on appendJsonString to quote strings.
 * The arguments are only read, and no state is kept between calls.
 */
#include <mivo/platform/host/HostBridge.h>

namespace Mivo::platform::host {

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t plain = 0;  // start of the run of bytes that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Reading the byte as unsigned keeps UTF-8 bytes, 0x80 and up, clear of the 0x20 test; as
        // negative chars they would be escaped.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default:
                out.append("\\u00");
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
        }
    }
    out.append(text.substr(plain));
    out.push_back('"');
}

std::string methodSignature(const std::vector<HostArg>& args) {
    std::string sig = "(";
    for (const HostArg& a : args) {
        // The kind held decides, not the value, so an absent string still gives String. An empty
        // list gives "()V".
        if (std::holds_alternative<NullObject>(a)) {
            sig += "Ljava/lang/Object;";
        } else if (std::holds_alternative<std::int32_t>(a)) {
            sig += "I";
        } else {
            sig += "Ljava/lang/String;";
        }
    }
    sig += ")V";
    return sig;
}

std::string describeArgs(const std::vector<HostArg>& args) {
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) out += ", ";
        const HostArg& a = args[i];
        if (const auto* n = std::get_if<std::int32_t>(&a)) {
            out += std::to_string(*n);
        } else if (const auto* s = std::get_if<std::optional<std::string>>(&a); s != nullptr && s->has_value()) {
            // Quoted and escaped, so that a line feed or a quote inside cannot fake a line.
            const std::string& text = **s;
            if (text.size() <= kLoggedArgBytes) {
                appendJsonString(out, text);
                continue;
            }
            // The text is longer than the limit, so text[cut] is in range. UTF-8 continuation
            // bytes have the form 10xxxxxx, and stepping back over them avoids splitting a
            // character: a three-byte one starting at index 4095 moves the cut from 4096 to 4095.
            std::size_t cut = kLoggedArgBytes;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
            appendJsonString(out, std::string_view(text).substr(0, cut));
            out += "... (" + std::to_string(text.size()) + " bytes)";
        } else {
            // Both a NullObject and an absent string end here; a string holding the word null is
            // printed in quotes instead.
            out += "null";
        }
    }
    return out;
}

std::string describeCall(const HostCall& call) {
    return call.className + "." + call.method + "(" + describeArgs(call.args) + ")";
}

}  // namespace Mivo::platform::host
