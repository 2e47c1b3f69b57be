/*
 * Turns ad callbacks into transcript entries with the fields callback, placement, ad type as text
 * and, for onAdError alone, the error, where an absent one reads null.
 */
#include "apps/mivo-console/ConsoleListener.h"

#include "advertisement/AdvertManager.h"

namespace console {

void ConsoleListener::heard(const char* callback, int type, const std::string& position) {
    m_transcript.heardListener({callback, position, Mivo::advertisement::AdvertManager::getAdTtypeString(type)});
}

void ConsoleListener::onAdError(int type, const std::string& position, const std::optional<std::string>& error) {
    m_transcript.heardListener(
        {"onAdError", position, Mivo::advertisement::AdvertManager::getAdTtypeString(type), error.value_or("null")});
}

}  // namespace console
