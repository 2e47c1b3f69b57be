/*
 * Turns the JSON text of a scene into a SceneDescription, and that of a build list into scene
 * names. parseJson deals with syntax; for a scene, small readers such as number and vec2 then
 * check the values and throw a Fault that says where in the file it lies. SceneDescription::parse
 * catches it and returns nothing but the message, so the first fault ends the parse and no
 * half-read scene comes out. An optional key that is absent keeps the description's default.
 */
#include <mivo/platform/scene/SceneFile.h>

#include <cmath>
#include <set>

#include <mivo/platform/scene/UiRect.h>

namespace Mivo::platform::scene {

using nlohmann::ordered_json;

namespace {

// Top objects have depth 0, so 32 is the deepest level accepted. This bounds the recursion of
// parseObject.
constexpr int kMaxDepth = 32;

// Thrown by the readers below and caught in SceneDescription::parse; a new caller of those readers
// has to catch it too.
struct Fault {
    std::string message;
};

// Makes a misspelt key, say "postion", an error instead of a setting silently left at its default.
// Callers first check that the node is an object.
void onlyKeys(const ordered_json& node, const std::set<std::string, std::less<>>& allowed, const std::string& where) {
    for (const auto& [key, unused] : node.items()) {
        if (allowed.find(key) == allowed.end()) throw Fault{where + ": unknown key \"" + key + "\""};
    }
}

float number(const ordered_json& v, const std::string& where) {
    if (!v.is_number()) throw Fault{where + ": expected a number"};
    const double d = v.get<double>();
    // Checked on the double, before narrowing, so the float returned is always finite.
    if (!std::isfinite(d) || std::fabs(d) > 1e9) throw Fault{where + ": number out of range"};
    return static_cast<float>(d);
}

bool boolean(const ordered_json& v, const std::string& where) {
    if (!v.is_boolean()) throw Fault{where + ": expected true or false"};
    return v.get<bool>();
}

Vec2 vec2(const ordered_json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2) throw Fault{where + ": expected two numbers [x, y]"};
    return {number(v[0], where), number(v[1], where)};
}

Color color(const ordered_json& v, const std::string& where) {
    // A value that is not text and a text that Color::parse cannot read end in the same message.
    auto c = v.is_string() ? Color::parse(v.get<std::string>()) : std::nullopt;
    if (!c) throw Fault{where + ": expected a colour \"#rrggbb\" or \"#rrggbbaa\""};
    return *c;
}

// A missing key keeps UiRect's default. The contains test has to come first, because operator[] on
// a const JSON object is undefined for a missing key. A key set to null counts as present and is a
// fault.
UiRect parseRect(const ordered_json& node, const std::string& where) {
    if (!node.is_object()) throw Fault{where + ": expected an object"};
    onlyKeys(node, {"anchor", "pivot", "size", "offset", "stretch", "inset"}, where);
    UiRect r;
    if (node.contains("anchor")) r.anchor = vec2(node["anchor"], where + ".anchor");
    if (node.contains("pivot")) r.pivot = vec2(node["pivot"], where + ".pivot");
    if (node.contains("size")) r.size = vec2(node["size"], where + ".size");
    if (node.contains("offset")) r.offset = vec2(node["offset"], where + ".offset");
    if (node.contains("stretch")) r.stretch = boolean(node["stretch"], where + ".stretch");
    if (node.contains("inset")) r.inset = number(node["inset"], where + ".inset");
    return r;
}

// Calls itself for children and passes the place along, so a fault deep in the tree names its
// whole path, such as: objects[0] "Menu" children[1] "Start".
ObjectDescription parseObject(const ordered_json& node, const std::string& at, int depth) {
    if (depth > kMaxDepth) throw Fault{at + ": objects nested more than " + std::to_string(kMaxDepth) + " deep"};
    if (!node.is_object()) throw Fault{at + ": expected an object"};
    if (!node.contains("name") || !node["name"].is_string() || node["name"].get<std::string>().empty())
        throw Fault{at + ": needs a \"name\""};
    ObjectDescription o;
    o.name = node["name"].get<std::string>();
    // Object paths join names with "/", so a name holding one would read as a path.
    if (o.name.find('/') != std::string::npos) throw Fault{at + ": a name cannot hold \"/\""};
    o.where = at + " \"" + o.name + "\"";
    // Checked after the name is read, so that the message can name the object.
    onlyKeys(node, {"name", "active", "persistent", "position", "rotation", "rect", "layer", "components", "children"},
             o.where);
    if (node.contains("active")) o.active = boolean(node["active"], o.where + ".active");
    if (node.contains("persistent")) o.persistent = boolean(node["persistent"], o.where + ".persistent");
    if (node.contains("position")) {
        const auto& p = node["position"];
        if (!p.is_array() || (p.size() != 2 && p.size() != 3))
            throw Fault{o.where + ".position: expected [x, y] or [x, y, z]"};
        // Two numbers leave z at zero: [3, 4] becomes (3, 4, 0).
        o.position = {number(p[0], o.where + ".position"), number(p[1], o.where + ".position"),
                      p.size() == 3 ? number(p[2], o.where + ".position") : 0.0f};
    }
    if (node.contains("rotation")) o.rotation = number(node["rotation"], o.where + ".rotation");
    if (node.contains("rect")) o.rect = parseRect(node["rect"], o.where + ".rect");
    if (node.contains("layer")) {
        if (!node["layer"].is_number_integer()) throw Fault{o.where + ".layer: expected an integer"};
        o.layer = node["layer"].get<int>();
    }
    if (node.contains("components")) {
        const auto& cs = node["components"];
        if (!cs.is_array()) throw Fault{o.where + ".components: expected a list"};
        for (std::size_t i = 0; i < cs.size(); ++i) {
            const std::string cat = o.where + " components[" + std::to_string(i) + "]";
            if (!cs[i].is_object() || !cs[i].contains("type") || !cs[i]["type"].is_string())
                throw Fault{cat + ": expected an object with a \"type\""};
            ComponentDescription c;
            c.type = cs[i]["type"].get<std::string>();
            // The whole JSON object is kept, "type" included; its other keys are not checked here.
            c.settings = cs[i];
            c.where = cat + " " + c.type;
            o.components.push_back(std::move(c));
        }
    }
    if (node.contains("children")) {
        const auto& ch = node["children"];
        if (!ch.is_array()) throw Fault{o.where + ".children: expected a list"};
        for (std::size_t i = 0; i < ch.size(); ++i)
            o.children.push_back(parseObject(ch[i], o.where + " children[" + std::to_string(i) + "]", depth + 1));
    }
    return o;
}

// Turns the library's exceptions into an error text, so callers need only test for an empty
// result.
std::optional<ordered_json> parseJson(std::string_view text, std::string* error) {
    try {
        return ordered_json::parse(text);
    } catch (const ordered_json::exception& e) {  // a syntax fault, or a number out of range
        if (error) *error = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
}

}  // namespace

std::optional<SceneDescription> SceneDescription::parse(std::string_view text, std::string* error) {
    auto json = parseJson(text, error);
    if (!json) return std::nullopt;
    try {
        if (!json->is_object()) throw Fault{"the scene file must be a JSON object"};
        onlyKeys(*json, {"camera", "objects"}, "scene");
        SceneDescription d;
        if (json->contains("camera")) {
            const auto& c = (*json)["camera"];
            if (!c.is_object()) throw Fault{"camera: expected an object"};
            onlyKeys(c, {"center", "height", "background", "backgroundBottom", "field"}, "camera");
            if (c.contains("center")) d.camera.center = vec2(c["center"], "camera.center");
            if (c.contains("height")) {
                d.camera.height = number(c["height"], "camera.height");
                if (!(d.camera.height > 0)) throw Fault{"camera.height: must be above zero"};
            }
            if (c.contains("background")) {
                // Fills both ends, so "background" alone gives one plain colour. It has to come
                // before "backgroundBottom", which then replaces the lower end.
                d.camera.backgroundTop = color(c["background"], "camera.background");
                d.camera.backgroundBottom = d.camera.backgroundTop;
            }
            if (c.contains("backgroundBottom"))
                d.camera.backgroundBottom = color(c["backgroundBottom"], "camera.backgroundBottom");
            if (c.contains("field")) {
                const auto& f = c["field"];
                if (!f.is_object()) throw Fault{"camera.field: expected an object"};
                onlyKeys(f, {"min", "max", "top", "bottom"}, "camera.field");
                if (!f.contains("min") || !f.contains("max")) throw Fault{"camera.field: needs \"min\" and \"max\""};
                Camera2D::Field field;
                field.min = vec2(f["min"], "camera.field.min");
                field.max = vec2(f["max"], "camera.field.max");
                // Strict on both axes, so a field without width or height is refused: min [0, 0]
                // with max [5, 0] fails.
                if (!(field.max.x > field.min.x && field.max.y > field.min.y))
                    throw Fault{"camera.field: max must lie above and right of min"};
                if (f.contains("top")) field.top = number(f["top"], "camera.field.top");
                if (f.contains("bottom")) field.bottom = number(f["bottom"], "camera.field.bottom");
                // Also covers the defaults of a key left out. A sum equal to kUiReferenceHeight is
                // refused, as nothing would remain between the two.
                if (field.top < 0 || field.bottom < 0 || field.top + field.bottom >= kUiReferenceHeight)
                    throw Fault{"camera.field: top and bottom must be at least 0 and leave room between them"};
                d.camera.field = field;
            }
        }
        // The list is required but may be empty.
        if (!json->contains("objects") || !(*json)["objects"].is_array()) throw Fault{"scene: needs a list \"objects\""};
        const auto& objs = (*json)["objects"];
        for (std::size_t i = 0; i < objs.size(); ++i)
            d.objects.push_back(parseObject(objs[i], "objects[" + std::to_string(i) + "]", 0));
        return d;
    } catch (const Fault& f) {
        if (error) *error = f.message;
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // A number out of range for its kind, and the like.
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// Keys beside "scenes" are ignored here, unlike in a scene file. An empty list succeeds with an
// empty result, and the names keep the order of the file.
std::optional<std::vector<std::string>> parseBuildList(std::string_view text, std::string* error) {
    auto json = parseJson(text, error);
    if (!json) return std::nullopt;
    if (!json->is_object() || !json->contains("scenes") || !(*json)["scenes"].is_array()) {
        if (error) *error = "the build list must be {\"scenes\": [names]}";
        return std::nullopt;
    }
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& n : (*json)["scenes"]) {
        // The order of the tests matters: get would throw on a value that is not text, and this
        // function has no try block. insert reports false for a name already seen, so ["A", "B",
        // "A"] fails at the third.
        if (!n.is_string() || n.get<std::string>().empty() || !seen.insert(n.get<std::string>()).second) {
            if (error) *error = "the build list holds an empty, duplicate or non-text scene name";
            return std::nullopt;
        }
        names.push_back(n.get<std::string>());
    }
    return names;
}

}  // namespace Mivo::platform::scene
