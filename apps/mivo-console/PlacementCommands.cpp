// One placement and one of its units, below the facade: what a game reaches through
// AdvertManager, AdvertPlacement and a controller, and the unit whose ad QA ages.
#include <charconv>
#include <climits>

#include "apps/mivo-console/Commands.h"
#include "apps/mivo-console/Console.h"
#include <mivo/platform/core/FileUtil.h>
#include <mivo/JsonField.h>
#include <mivo/MIVOManager.h>
#include "config/MIVOSecrets.h"
#include "advertisement/AdvertManager.h"
#include "advertisement/AdvertPlacement.h"

namespace console {
namespace {

using Mivo::advertisement::AdvertBaseController;
using Mivo::advertisement::AdvertManager;
using Mivo::advertisement::AdvertPlacement;
using Text = std::optional<std::string>;

// The manager once the SDK is started; a faulty line before, as nothing could answer.
AdvertManager& manager(Console& console) {
    // The process is taken first because both the started flag and, through it, the manager depend
    // on it.
    ConsoleProcess& p = console.process();
    // Instance() is not called at all until sdkStarted() is true. A null manager after the start
    // ends in the same CommandError, so callers can use the returned reference without a test.
    AdvertManager* m = p.sdkStarted() ? AdvertManager::Instance() : nullptr;
    if (m == nullptr) throw CommandError("the SDK is not started (start first)");
    return *m;
}

// Turns a NAME word into its placement, or ends the command with an error. The commands keep the
// returned shared_ptr in a local until they finish, because unitAt hands out a plain reference
// reached through that placement.
std::shared_ptr<AdvertPlacement> placementNamed(Console& console, const Word& word) {
    // The name may come back absent. It is passed on as it is, and the manager's lookup decides
    // whether it matches something.
    const Text name = placementWord(word);
    auto placement = manager(console).getPlacement(name);
    if (!placement) throw CommandError("no placement " + textOrNull(name) + " (placements lists them)");
    return placement;
}

// Finds a unit by its position in the placement, counted from 0. The result is a bare reference,
// so the caller must hold the placement for as long as it uses the unit.
AdvertBaseController& unitAt(AdvertPlacement& placement, const Word& word) {
    const long long index = wordInteger(word, "INDEX");
    // The sign is tested before the cast, since -1 as a size_t would become the largest value
    // there is. A negative index and one for which controller() gives null get the same error,
    // which also tells how many units exist.
    AdvertBaseController* c = index < 0 ? nullptr : placement.controller(static_cast<std::size_t>(index));
    if (c == nullptr)
        throw CommandError("placement " + placement.position() + " has no unit [" + word.text + "] (it has " +
                           std::to_string(placement.controllerCount()) + ")");
    return *c;
}

// placement NAME load|loadAndShow|isLoaded|show|close
void placementOp(Console& console, const ScriptLine& line) {
    const std::string usage = "placement NAME load|loadAndShow|isLoaded|show|close";
    // needWords counts the words after the command, so 2, 2 means line.size() is 3 and line[2] can
    // be read below.
    needWords(line, 2, 2, usage);
    // The name is resolved before the operation is looked at: with both wrong, the line reports
    // the missing placement and not the usage.
    auto placement = placementNamed(console, line[1]);
    ConsoleProcess& p = console.process();
    const std::string& op = line[2].text;
    bool result = false;
    // Operations match by exact spelling, case included. The three that load or show get the scene
    // object and the console's listener; isLoaded and close take nothing.
    if (op == "load") result = placement->load(p.object(), p.listener());
    else if (op == "loadAndShow") result = placement->loadAndShow(p.object(), p.listener());
    else if (op == "isLoaded") result = placement->isLoaded();
    else if (op == "show") result = placement->show(p.object(), p.listener());
    else if (op == "close") result = placement->close();
    else throw CommandError("usage: " + usage);
    // Reached only for a known operation, as an unknown one has thrown above. A false result is
    // recorded like a true one and is not an error here.
    console.setResult("AdvertPlacement(" + placement->position() + ")::" + op, result);
}

// controller PLACEMENT INDEX load|Loaded|show|loadAndShow|close: the placement hears the unit, as always.
void controllerOp(Console& console, const ScriptLine& line) {
    const std::string usage = "controller PLACEMENT INDEX load|Loaded|show|loadAndShow|close";
    needWords(line, 3, 3, usage);
    auto placement = placementNamed(console, line[1]);
    // The reference stays usable because `placement`, a local shared_ptr, outlives the calls
    // below.
    AdvertBaseController& c = unitAt(*placement, line[2]);
    ConsoleProcess& p = console.process();
    // The listener is the placement itself and not p.listener(), which placementOp uses. The
    // pointer cast shares the existing ownership; a new shared_ptr made from the raw pointer would
    // count separately and destroy the placement a second time.
    const AdvertBaseController::ListenerRef hears = std::static_pointer_cast<Mivo::advertisement::AdvertControllerListener>(placement);
    const std::string& op = line[3].text;
    bool result = false;
    if (op == "load") result = c.load(p.object(), hears);
    else if (op == "Loaded") result = c.Loaded();
    else if (op == "show") result = c.show(p.object(), hears);
    else if (op == "loadAndShow") result = c.loadAndShow(p.object(), hears);
    else if (op == "close") result = c.close();
    else throw CommandError("usage: " + usage);
    // The label joins placement, index as typed, source, unit id and operation: "main", 0, "src",
    // "u1" and load give "main[0] src u1::load". An absent source or id becomes an empty text,
    // which leaves its blank in place.
    console.setResult(placement->position() + "[" + line[2].text + "] " + c.source().value_or("") + " " +
                          c.unitId().value_or("") + "::" + op,
                      result);
}

// expire PLACEMENT INDEX: the unit's loaded ad is past its "loadSecond" from now on.
void expire(Console& console, const ScriptLine& line) {
    needWords(line, 2, 2, "expire PLACEMENT INDEX");
    auto placement = placementNamed(console, line[1]);
    AdvertBaseController& c = unitAt(*placement, line[2]);
    // The same label as in controllerOp but without an operation, built up front because each of
    // the answers below uses it.
    const std::string unit = placement->position() + "[" + line[2].text + "] " + c.source().value_or("") + " " +
                             c.unitId().value_or("");
    // The call does the ageing and tells whether it took place. On false nothing has changed, and
    // the rest of the method works out which reason to print.
    if (c.expireLoadedAd()) {
        console.transcript().answer("expire: the loaded ad of " + unit + " is past its loadSecond " +
                                    std::to_string(c.validLoadSeconds()));
        return;
    }
    // One match is enough: no positive validity time, a banner, or a splash. A banner with 1800
    // seconds is thus reported as never expiring, whether or not it holds an ad. Another type with
    // 1800 seconds passes the three tests, which leaves a missing loaded ad as the reason given.
    const bool never = c.validLoadSeconds() <= 0 || c.type() == AdvertManager::ADTYPE_BANNER ||
                       c.type() == AdvertManager::ADTYPE_SPLASH;
    console.transcript().answer("expire: " + unit +
                                (never ? " holds ads that never expire (no loadSecond, a banner or a splash); nothing aged"
                                       : " holds no loaded ad; nothing aged"));
}

// getAppId SOURCE [show]: the app key after the "|" is masked as the log masks it,
// unless "show" asks for it whole.
void appId(Console& console, const ScriptLine& line) {
    const std::string usage = "getAppId SOURCE [show]";
    // One or two words may follow the command, so line.size() is 2 or 3, and 3 means that the
    // second word was given.
    needWords(line, 1, 2, usage);
    // A second word other than "show" is refused before the manager is asked, so a slip such as
    // "Show" gives the usage and not a masked answer that looks intended.
    if (line.size() == 3 && line[2].text != "show") throw CommandError("usage: " + usage);
    const bool show = line.size() == 3;
    const Text source = placementWord(line[1]);
    const Text id = manager(console).getAppId(source);
    // The missing id is tested first, because both other branches dereference it. Masking is the
    // default, and the whole id needs the explicit word.
    const std::string shown = !id ? std::string("none") : show ? *id : Mivo::MIVOSecrets::maskAppId(*id);
    console.transcript().answer("appid " + source.value_or("null") + ": " + shown);
}

// Asks a static function and does not go through manager(), so the error for an SDK that is not
// started cannot come from here.
void adType(Console& console, const ScriptLine& line) {
    needWords(line, 1, 1, "getAdTtypeString TYPE");
    const long long type = wordInteger(line[1], "TYPE");
    // A number outside int is replaced by INT_MIN and not simply cast: 4294967297 would typically
    // wrap to 1 and pass for a small type number. The answer still shows the word as typed.
    const int t = type < INT_MIN || type > INT_MAX ? INT_MIN : static_cast<int>(type);
    console.transcript().answer("adtype " + line[1].text + ": " + AdvertManager::getAdTtypeString(t));
}

void appName(Console& console, const ScriptLine& line) {
    needWords(line, 0, 0, "appname");
    // Throws before the answer is begun when the SDK is not started, so no partial line is
    // written.
    AdvertManager& m = manager(console);
    console.transcript().answer("appname " + textOrNull(m.AppName()) + ", appdesc " + textOrNull(m.AppDesc()) +
                                ", debug " + (m.ifDebug() ? "true" : "false"));
}

// libInitByJConfig FILE | {JSON}: a configuration applied at run time, as a refresh applies one.
void applyConfig(Console& console, const ScriptLine& line) {
    const std::string usage = "libInitByJConfig FILE | libInitByJConfig {JSON}";
    // Just a lower bound, because inline JSON with blanks in it splits into several words. The
    // exact count is demanded in the FILE branch alone.
    if (line.size() < 2) throw CommandError("usage: " + usage);
    std::string text;
    std::string what = "the configuration";
    // The raw line is examined here, and taken below, because JSON has quotes and blanks of its
    // own that splitting into words would not preserve.
    if (line.raw()[line[1].offset] == '{') {
        text = line.rawFrom(1);
    } else {
        // A file name is a single word; one that contains blanks has to be quoted.
        needWords(line, 1, 1, usage);
        const auto path = console.resolvePath(line[1].text);
        const auto read = Mivo::platform::readWholeFile(path);
        if (!read) throw CommandError("cannot read " + path.string());
        text = *read;
        what = path.string();
    }
    std::string error;
    // Parsing comes before the manager is asked for, so malformed text is reported even when the
    // SDK is not started. The error text is written to follow "is" in the message below.
    const auto doc = Mivo::JsonField::parseObject(text, &error);
    if (!doc) throw CommandError(what + " is " + error);
    // Must stay ahead of libInitByJConfig: the console has then taken in the secrets of this text
    // before the manager starts to work with it.
    console.learnSecrets(text);
    AdvertManager& m = manager(console);
    // The manager gets a pointer into the local `doc`, which is valid until this method returns.
    console.setResult("AdvertManager::libInitByJConfig", m.libInitByJConfig(&*doc));
}

// Accepts the three names, in this exact spelling, and otherwise a number. A number beyond int
// becomes INT_MIN and is still handed to the manager, which decides about it.
int playModelOf(const Word& w) {
    if (w.text == "Priority") return AdvertPlacement::SHOWTYPE_PRIORITY;
    if (w.text == "Rotate") return AdvertPlacement::SHOWTYPE_ROTATE;
    if (w.text == "Random") return AdvertPlacement::SHOWTYPE_RANDOM;
    const long long v = wordInteger(w, "PLAYMODEL");
    return v < INT_MIN || v > INT_MAX ? INT_MIN : static_cast<int>(v);
}

// Tries the texts of the known types first and a number second, so "2" works as well as a name.
int adTypeOf(const Word& w) {
    // The walk relies on the types being consecutive integers from SPLASH to FULLVIDEO. A type
    // added after FULLVIDEO is not found by its text until this bound moves, though its number is
    // accepted.
    for (int t = AdvertManager::ADTYPE_SPLASH; t <= AdvertManager::ADTYPE_FULLVIDEO; ++t)
        if (w.text == AdvertManager::getAdTtypeString(t)) return t;
    const long long v = wordInteger(w, "TYPE");
    return v < INT_MIN || v > INT_MAX ? INT_MIN : static_cast<int>(v);
}

// createPlacement TYPE NAME PLAYMODEL LAUNCHTIME true|false: a placement with no units.
void createPlacement(Console& console, const ScriptLine& line) {
    const std::string usage = "createPlacement TYPE NAME PLAYMODEL LAUNCHTIME true|false";
    needWords(line, 5, 5, usage);
    // The flag has just two spellings. With this check done, the comparison with "true" in the
    // call below is enough to tell them apart.
    if (line[5].text != "true" && line[5].text != "false") throw CommandError("usage: " + usage);
    const long long launch = wordInteger(line[4], "LAUNCHTIME");
    // Unlike TYPE and PLAYMODEL, an oversized launch time ends the command, so the later cast to
    // int keeps the value exactly.
    if (launch < INT_MIN || launch > INT_MAX) throw CommandError("LAUNCHTIME " + line[4].text + " is out of range");
    AdvertManager& m = manager(console);
    const Text name = placementWord(line[2]);
    // TYPE and PLAYMODEL are read inside the argument list, after the SDK check. C++ leaves the
    // order of arguments open, so with both words wrong either may be the one reported.
    const auto made = m.createPlacement(adTypeOf(line[1]), name, playModelOf(line[3]), static_cast<int>(launch),
                                        line[5].text == "true");
    // A refusal by the manager is an answer in the transcript and not a CommandError: the line was
    // well formed.
    console.transcript().answer("createPlacement " + textOrNull(name) + ": " +
                                (made ? "made, with no units" : std::string("refused")));
}

// Uses a static function of MIVOManager, so it does not pass through the started check in
// manager().
void callbackParam(Console& console, const ScriptLine& line) {
    needWords(line, 1, 1, "getPlacementByCallbackParam PARAM");
    const Text param = placementWord(line[1]);
    const Text placement = Mivo::MIVOManager::getPlacementByCallbackParam(param);
    console.transcript().answer("placement of " + textOrNull(param) + ": " + textOrNull(placement));
}

}  // namespace

// An entry gives the command word, its other names, the usage, the help text and the handler. The
// handlers hold their own copy of the usage for errors, so a change of syntax has to be made in
// both places.
void addPlacementCommands(CommandTable& table) {
    table.group("One placement and its units (AdvertManager, AdvertPlacement, the controllers; needs the SDK "
                "started)");
    table.add({"getPlacementByCallbackParam", {"callbackparam"}, "getPlacementByCallbackParam PARAM",
               "the placement name in a callback parameter (the text before the first |; null for none)",
               callbackParam});
    table.add({"placement", {}, "placement NAME load|loadAndShow|isLoaded|show|close",
               "calls the placement's own operation with the console's scene object and listener", placementOp});
    table.add({"controller", {}, "controller PLACEMENT INDEX load|Loaded|show|loadAndShow|close",
               "calls one unit's controller (INDEX as placements lists it); its placement hears it as always",
               controllerOp});
    table.add({"expire", {}, "expire PLACEMENT INDEX",
               "ages that unit's loaded ad just past its loadSecond: its next freshness test finds it expired",
               expire});
    table.add({"getAppId", {"appid"}, "getAppId SOURCE [show]",
               "the app id the vendor list gives the source, its key masked unless \"show\"", appId});
    table.add({"appname", {}, "appname", "the manager's app name, description and debug flag", appName});
    table.add({"getAdTtypeString", {"adtype"}, "getAdTtypeString TYPE", "the text of an ad type", adType});
    table.add({"libInitByJConfig", {"applyconfig"}, "libInitByJConfig FILE | libInitByJConfig {JSON}",
               "applies an advertisement configuration at run time (checked whole; not stored)", applyConfig});
    table.add({"createPlacement", {}, "createPlacement TYPE NAME PLAYMODEL LAUNCHTIME true|false",
               "makes a placement with no units (TYPE a text or number, PLAYMODEL Priority, Rotate, Random or a "
               "number)",
               createPlacement});
}

}  // namespace console
