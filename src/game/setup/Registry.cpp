/*
 * Keeps three maps from name to value, one per type, in the current GameSession, and looks that
 * session up again on each access. The maps are independent: a name set as an integer still reads
 * as 0 or "" through the other getters.
 */
#include "game/setup/Registry.h"

#include "game/session/GameSession.h"

namespace tycoon {
namespace {
template <class Map>
typename Map::mapped_type lookup(const Map& map, const std::string& name) {
    // A find, because operator[] would insert an entry for an unknown name; this way a read leaves
    // the map unchanged.
    auto it = map.find(name);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}


struct Values {
    std::map<std::string, int> integers;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
};
Values& values() { return GameSession::current().part<Values>(); }
}  // namespace

std::map<std::string, int>& Registry::integers() { return values().integers; }
std::map<std::string, float>& Registry::floats() { return values().floats; }
std::map<std::string, std::string>& Registry::strings() { return values().strings; }

void Registry::setInt(const std::string& name, int value) { integers()[name] = value; }
int Registry::getInt(const std::string& name) { return lookup(integers(), name); }
void Registry::setFloat(const std::string& name, float value) { floats()[name] = value; }
float Registry::getFloat(const std::string& name) { return lookup(floats(), name); }
void Registry::setString(const std::string& name, const std::string& value) { strings()[name] = value; }
std::string Registry::getString(const std::string& name) { return lookup(strings(), name); }


}  // namespace tycoon
