/*
 * Checks an advertisement configuration, a global configuration and localisation tables by their
 * text alone, and turns what it finds into printed lines and an exit status. The two config
 * checkers share one shape: parse, hand the document to the SDK's own check for the faults, then
 * add warnings for values that parse but get replaced or ignored. `runCheck` reads the files, lets
 * the secret masking learn each configuration before its checker runs, gathers the findings of all
 * checks in one list and prints them only at the end. Each finding carries its file, so the merged
 * list still tells where a line belongs.
 */
#include "apps/mivo-console/ConfigCheck.h"

#include <map>
#include <set>

#include "apps/mivo-console/TableCheck.h"
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/FileUtil.h>
#include <mivo/JsonField.h>
#include <mivo/MIVOManager.h>
#include "manager/ManagerState.h"
#include "config/MIVOSecrets.h"
#include "advertisement/AdvertManager.h"

namespace console {
namespace {

using Mivo::Json;
using Mivo::JsonField;

// The names are compared exactly, so "banner" is not a known type and draws the warning that it is
// served as Splash. The texts of the warnings below name the fallbacks, Splash for a type and
// Priority for a play model, and have to change together with these sets.
const std::set<std::string> kTypes = {"Splash", "Banner", "Interstitial", "RewardVideo", "FullVideo"};
const std::set<std::string> kModels = {"Priority", "Rotate", "Random"};
const std::set<std::string> kUsableSources = {"TopOn", "Admob", "Unity"};
// Networks whose full-screen ad is used up by its show: the unit has nothing to show again
// until it is loaded anew, which only the show count ("showTimes") asks for.
const std::set<std::string> kOneShowSources = {"TopOn", "Admob"};

// Collects the findings of one file in the order they are made, stamping each with the file's
// name. `fault` leads to exit status 2 and `warn` to 1, so the choice between them decides what a
// caller of the check sees.
struct Findings {
    std::string file;
    std::vector<CheckFinding> list;
    void fault(const std::string& text) { list.push_back({true, file, text}); }
    void warn(const std::string& text) { list.push_back({false, file, text}); }
};

// Dumping the text as a JSON string adds the quotes and escapes inner quotes and line breaks, so a
// strange name stays on the finding's single line.
std::string jsonQuoted(const std::string& s) { return Json(s).dump(); }

}  // namespace

// Makes two passes over the document, vendors first and places second, because the ads of a place
// are judged by the vendors registered before. A value of the wrong shape is stepped over and
// never ends the check, so one run reports as much as it can.
std::vector<CheckFinding> checkAdConfig(const std::string& file, const std::string& text) {
    Findings f{file, {}};
    std::string error;
    const auto doc = JsonField::parseObject(text, &error);
    // Without a parsed object there is nothing to look into, so this fault stands alone in the
    // result.
    if (!doc) {
        f.fault("the configuration is " + error);
        return f.list;
    }
    if (!doc->contains("vendorList")) f.fault("\"vendorList\" is missing: the configuration is refused");
    if (!doc->contains("placeList")) f.fault("\"placeList\" is missing: no placement is made");
    for (const auto& fault : Mivo::advertisement::AdvertManager::checkConfig(*doc)) f.fault(fault);

    // The fallbacks the SDK takes without a word (or with a line at run time only).
    std::set<std::string> registered;
    // Fills `registered`, which the ad checks below rely on. When the vendor list is missing or
    // not an array the set stays empty, and each ad that names a source is then reported as not
    // registered.
    const auto vendors = doc->find("vendorList");
    if (vendors != doc->end() && vendors->is_array()) {
        for (std::size_t i = 0; i < vendors->size(); ++i) {
            const Json& v = (*vendors)[i];
            if (!v.is_object()) continue;
            const std::string at = "vendorList[" + std::to_string(i) + "]";
            const auto name = JsonField::text(v, "name");
            if (!name.ok() || name.value.empty()) {
                f.warn(at + " has no \"name\": nothing is registered");
                continue;
            }
            const auto appid = JsonField::text(v, "appid");
            const bool notinit = JsonField::boolean(v, "notinit").valueOr(false);
            // A missing appid counts as an empty text here, so a TopOn vendor without one has no
            // key either. The first branch below then reports the missing appid instead of the
            // missing key.
            const bool noKey = name.value == "TopOn" && appid.valueOr("").find('|') == std::string::npos;
            if (!appid.ok()) {
                f.warn(at + " " + name.value + " has no \"appid\": its units are refused as not registered");
            } else if (noKey && !notinit) {
                f.warn(at + " TopOn \"appid\" holds no \"|\" and app key: it is not started, its units are refused "
                            "as not registered");
            } else {
                // Reached with an appid that is present and, for TopOn, either holds a "|" or
                // comes with "notinit" true. A vendor no controller serves gets in as well, which
                // lets its ads be told apart later: registered but without controllers, rather
                // than not registered.
                registered.insert(name.value);
            }
            if (!kUsableSources.count(name.value))
                f.warn(at + " " + jsonQuoted(name.value) + " is registered but no controller serves it");
            if (noKey && notinit)
                f.warn(at + " TopOn \"appid\" holds no \"|\" and app key: it could not be started");
        }
    }

    const auto places = doc->find("placeList");
    if (places != doc->end() && places->is_array()) {
        // Maps a place name to the index of its first entry. If places 0, 2 and 5 share a name,
        // both 2 and 5 are reported as repeating placeList[0].
        std::map<std::string, std::size_t> seen;
        for (std::size_t i = 0; i < places->size(); ++i) {
            const Json& p = (*places)[i];
            if (!p.is_object()) continue;
            const std::string at = "placeList[" + std::to_string(i) + "]";
            const auto name = JsonField::text(p, "name");
            if (!name.ok() || name.value.empty()) {
                f.warn(at + " has no \"name\": the place is skipped");
                continue;
            }
            const std::string where = at + " " + jsonQuoted(name.value);
            if (auto earlier = seen.find(name.value); earlier != seen.end()) {
                f.warn(where + " repeats placeList[" + std::to_string(earlier->second) +
                       "]: its type, play model, launch time and show flag are ignored, its units are added");
                // A repeated place gets this one warning and no further checks, neither of its own
                // members nor of its ads.
                continue;
            }
            seen.emplace(name.value, i);
            const auto type = JsonField::text(p, "type");
            // `typeText` is the type the place ends up with, not the one written: a missing or
            // unknown type becomes Splash. The later checks use it, so an unknown type draws two
            // warnings, one for the name and one because no controller serves Splash.
            std::string typeText = type.valueOr("Splash");
            if (type.ok() && !kTypes.count(type.value)) {
                f.warn(where + " \"type\" " + jsonQuoted(type.value) + " is not a known type: served as Splash");
                typeText = "Splash";
            }
            const auto model = JsonField::text(p, "playModel");
            if (model.ok() && !kModels.count(model.value))
                f.warn(where + " \"playModel\" " + jsonQuoted(model.value) + " is not a known play model: Priority");
            // Kept apart from the plain test for the member: a missing "adList" is warned about
            // below, while one that is not an array gets no warning here. Either way the loop over
            // the ads is skipped.
            const bool hasAds = p.contains("adList") && p["adList"].is_array();
            if (typeText == "Splash") {
                f.warn(where + " is of type Splash: no controller serves it");
            } else if (!p.contains("adList")) {
                f.warn(where + " has no \"adList\": no controller serves it");
            }
            // Run 1 is the first run, so a launch time of 1 or less delays nothing and is not
            // mentioned. With 3 the warning says that the place waits for run 3.
            const auto launch = JsonField::integer(p, "launchTime");
            if (launch.ok() && launch.value > 1)
                f.warn(where + " \"launchTime\" " + std::to_string(launch.value) +
                       ": nothing loads or shows on the first run (it waits for run " + std::to_string(launch.value) + ")");
            if (JsonField::boolean(p, "show").ok() && !JsonField::boolean(p, "show").value)
                f.warn(where + " \"show\" is false: every load and show is refused");
            if (!hasAds) continue;
            const Json& ads = p["adList"];
            for (std::size_t j = 0; j < ads.size(); ++j) {
                const Json& a = ads[j];
                if (!a.is_object()) continue;
                const std::string adAt = where + " adList[" + std::to_string(j) + "]";
                // The branches go from the general to the special and report only the first that
                // applies: no source, a source the vendor list did not register, a registered
                // source without controllers.
                const auto source = JsonField::text(a, "source");
                if (!source.ok() || source.value.empty()) {
                    f.warn(adAt + " has no \"source\": no controller is made");
                } else if (!registered.count(source.value)) {
                    f.warn(adAt + " source " + jsonQuoted(source.value) + " is not registered by the vendor list: no controller is made");
                } else if (!kUsableSources.count(source.value)) {
                    f.warn(adAt + " source " + jsonQuoted(source.value) + " has no controllers: no controller is made");
                }
                // The number is in tenths of a millisecond, so the limit of 10000 is one second
                // and shorter lifetimes are reported. Quotient and remainder by 10 print the
                // milliseconds with one decimal: 3600 gives "360.0 ms" and 15 gives "1.5 ms". Zero
                // and negative values are left alone, as are banners.
                const auto seconds = JsonField::integer(a, "loadSecond");
                if (seconds.ok() && seconds.value > 0 && seconds.value < 10000 && typeText != "Banner")
                    f.warn(adAt + " \"loadSecond\" " + std::to_string(seconds.value) +
                           " counts tenths of a millisecond: a loaded ad expires after " +
                           std::to_string(seconds.value / 10) + "." + std::to_string(seconds.value % 10) + " ms");
                if (!a.contains("adid")) f.warn(adAt + " has no \"adid\": the network is asked for no unit");
                // Needs an explicit count of 0 or less together with a one-show network and one of
                // the two listed types. The test of `source.ok()` comes before the lookup so that
                // only a source really given is compared.
                const auto showTimes = JsonField::integer(a, "showTimes");
                if (showTimes.ok() && showTimes.value <= 0 && source.ok() && kOneShowSources.count(source.value) &&
                    (typeText == "Interstitial" || typeText == "RewardVideo"))
                    f.warn(adAt + " \"showTimes\" " + std::to_string(showTimes.value) + ": its " + source.value + " " +
                           typeText + " is used up by its first show and never loaded again, so later shows " +
                           "find nothing (\"showTimes\" 1 loads a new one after each show)");
            }
        }
    }
    return f.list;
}

// The qualified call below reaches the SDK's check of the same name; an unqualified one would find
// this function's own name first. Its complaints become faults, and the two checks added here only
// warn.
std::vector<CheckFinding> checkGbConfig(const std::string& file, const std::string& text) {
    Findings f{file, {}};
    std::string error;
    const auto doc = JsonField::parseObject(text, &error);
    if (!doc) {
        f.fault("the configuration is " + error);
        return f.list;
    }
    for (const auto& fault : Mivo::manager::checkGbConfig(*doc)) f.fault(fault);
    if (!doc->contains("channel")) f.warn("\"channel\" is missing: the channel is absent");
    for (const auto& [key, value] : doc->items()) {
        // `rfind` with position 0 can match only at the start, which makes it a prefix test:
        // "advertparam3" is examined, "myadvertparam" is passed over.
        if (key.rfind("advertparam", 0) != 0) continue;
        if (!JsonField::integerOf(value).ok())
            f.warn("\"" + key + "\" is " + JsonField::describe(value) + ", not an integer: pacing counts it as 0");
    }
    return f.list;
}

// Leaves both table paths absent, which skips the whole localisation part of the check.
int runCheck(const std::optional<std::filesystem::path>& adcfg, const std::optional<std::filesystem::path>& gbcfg,
             std::ostream& out) {
    return runCheck(CheckFiles{adcfg, gbcfg, std::nullopt, std::nullopt}, out);
}

int runCheck(const CheckFiles& files, std::ostream& out) {
    std::vector<CheckFinding> all;
    // Reads one file and runs the given checker on it. A file that cannot be read is a fault of
    // its own and does not keep the other files from being checked.
    const auto checkFile = [&](const std::filesystem::path& path, auto checker) {
        const auto text = Mivo::platform::readWholeFile(path);
        if (!text) {
            all.push_back({true, path.string(), "cannot be read"});
            return;
        }
        // Secrets stay out of the report, also in quoted values.
        Mivo::MIVOSecrets::rememberFrom(std::optional<std::string>(*text));
        for (auto& finding : checker(path.string(), *text)) all.push_back(std::move(finding));
    };
    if (files.adcfg) checkFile(*files.adcfg, checkAdConfig);
    if (files.gbcfg) checkFile(*files.gbcfg, checkGbConfig);

    // With neither table replaced this block does nothing. With one replaced, the built-in text of
    // the other is still loaded, since the known ids are looked for in both together.
    if (files.sdkTable || files.gameTable) {
        const Mivo::platform::EmbeddedResources builtIn(Mivo::platform::embeddedResourceTable());
        std::vector<std::vector<std::string>> ids;
        std::string where;
        const auto table = [&](const std::optional<std::filesystem::path>& path, const char* resource) {
            if (!path) {
                // Only the ids of a built-in table are used; its findings are dropped and no
                // summary line is printed for it. A resource that does not load is checked as an
                // empty text.
                ids.push_back(checkTable(resource, builtIn.load(resource).value_or("")).ids);
                return;
            }
            where += (where.empty() ? "" : ", ") + path->string();
            // An unreadable table adds a fault and no ids, so ids it would have held can be
            // reported as unknown below.
            const auto text = Mivo::platform::readWholeFile(*path);
            if (!text) {
                all.push_back({true, path->string(), "cannot be read"});
                return;
            }
            TableCheckResult r = checkTable(path->string(), *text);
            std::string cells;
            // The index is the number of cells in a row and the last slot gathers all longer rows.
            // Counts of {0, 1, 0, 12} print "1 of 1 cell, 12 of 3 or more cells": slot 0 is never
            // read and empty slots are left out.
            for (std::size_t n = 1; n < r.summary.rowsByCells.size(); ++n) {
                if (r.summary.rowsByCells[n] == 0) continue;
                const bool last = n + 1 == r.summary.rowsByCells.size();
                cells += (cells.empty() ? "" : ", ") + std::to_string(r.summary.rowsByCells[n]) + " of " +
                         std::to_string(n) + (last ? " or more" : "") + (n == 1 ? " cell" : " cells");
            }
            out << "table " << path->string() << ": " << r.summary.rows << (r.summary.rows == 1 ? " row" : " rows")
                << (cells.empty() ? "" : " (" + cells + ")") << "\n";
            for (auto& f : r.findings) all.push_back(std::move(f));
            ids.push_back(std::move(r.ids));
        };
        table(files.sdkTable, "localizations/mivostring");
        table(files.gameTable, "localizations/string");
        // Has to come after both calls of `table`, which fill `ids` and `where`. `where` names
        // only the replaced tables, as the place the findings are reported against.
        for (auto& f : checkKnownIds(where, ids)) all.push_back(std::move(f));
    }

    int faults = 0;
    int warnings = 0;
    // Masking happens here, at the single point where finding texts are printed, so a checker may
    // quote values freely. It works only for secrets learnt while the files were read.
    for (const auto& finding : all) {
        (finding.fault ? faults : warnings) += 1;
        out << (finding.fault ? "error " : "warning ") << finding.file << ": "
            << Mivo::MIVOSecrets::redact(finding.text) << "\n";
    }
    out << "check: " << faults << " fault" << (faults == 1 ? "" : "s") << ", " << warnings << " warning"
        << (warnings == 1 ? "" : "s") << "\n";
    // A single fault outweighs any number of warnings: one fault and three warnings return 2,
    // three warnings alone return 1.
    return faults > 0 ? 2 : warnings > 0 ? 1 : 0;
}

}  // namespace console
