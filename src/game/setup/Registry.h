#pragma once
// Typed values shared by the turn logic during one run ("lastRoll", "isDouble"); never stored.
// Kept in the game session, so parallel robot games do not share them.
#include <map>
#include <string>

namespace tycoon {

class Registry {
public:
    static void setInt(const std::string& name, int value);
    /// 0 when the name was never set.
    static int getInt(const std::string& name);
    static void setFloat(const std::string& name, float value);
    /// 0 when the name was never set.
    static float getFloat(const std::string& name);
    static void setString(const std::string& name, const std::string& value);
    /// "" when the name was never set.
    static std::string getString(const std::string& name);
    static std::map<std::string, int>& integers();
    static std::map<std::string, float>& floats();
    static std::map<std::string, std::string>& strings();
};

}  // namespace tycoon
