/*
 * Builds the text of load requests and error events for the records. Keywords, extras and messages
 * go through CallRecorder::quote.
 */
#pragma once

#include <string>

#include <mivo/sandbox/adnetworks/CallRecorder.h>
#include <mivo/adnetworks/admob/AdRequest.h>
#include <mivo/adnetworks/admob/AdmobTypes.h>
#include <mivo/sandbox/Namespaces.h>

// How the AdMob sandbox writes its calls and events into the records.
namespace Mivo::sandbox::adnetworks::admob::text {

// Separators go before every entry but the first, so two keywords read keywords=[first, second]
// and an empty list reads keywords=[].
inline std::string request(const AdRequest& r) {
    if (r.isDefault()) return "default request";
    std::string out = "request(keywords=[";
    for (std::size_t i = 0; i < r.keywords().size(); ++i) out += (i > 0 ? ", " : "") + CallRecorder::quote(r.keywords()[i]);
    out += "], extras={";
    bool first = true;
    for (const auto& [k, v] : r.extras()) {
        out += (first ? "" : ", ") + CallRecorder::quote(k) + ": " + CallRecorder::quote(v);
        first = false;
    }
    return out + "})";
}

// Code 1 on onAdFailedToLoad gives onAdFailedToLoad(1, message), with the message quoted.
inline std::string error(const char* event, const AdErrorEventArgs& e) {
    return std::string(event) + "(" + std::to_string(e.code) + ", " + CallRecorder::quote(e.message) + ")";
}

}  // namespace Mivo::sandbox::adnetworks::admob::text
