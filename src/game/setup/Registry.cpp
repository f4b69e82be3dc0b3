#include "game/setup/Registry.h"

namespace tycoon {
namespace {
template <class Map>
typename Map::mapped_type lookup(const Map& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}
}  // namespace

std::map<std::string, int>& Registry::integers() {
    thread_local std::map<std::string, int> m;
    return m;
}
std::map<std::string, float>& Registry::floats() {
    thread_local std::map<std::string, float> m;
    return m;
}
std::map<std::string, std::string>& Registry::strings() {
    thread_local std::map<std::string, std::string> m;
    return m;
}

void Registry::setInt(const std::string& name, int value) { integers()[name] = value; }
int Registry::getInt(const std::string& name) { return lookup(integers(), name); }
void Registry::setFloat(const std::string& name, float value) { floats()[name] = value; }
float Registry::getFloat(const std::string& name) { return lookup(floats(), name); }
void Registry::setString(const std::string& name, const std::string& value) { strings()[name] = value; }
std::string Registry::getString(const std::string& name) { return lookup(strings(), name); }

void Registry::clear() {
    integers().clear();
    floats().clear();
    strings().clear();
}

}  // namespace tycoon
