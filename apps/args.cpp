// The one parser of the command line, and the argument checks shared by the commands, so every
// mistake gets the same kind of line.
#include <cstdio>

#include "Commands.h"

namespace app {

void Arguments::option(const char* name, std::string& into, const char* type, const char* help, bool fromTop) {
    // The last value is kept only to have one; a repeat is refused after parsing, in one line.
    CLI::Option* opt = app_->add_option(name, into, help)->type_name(type)->expected(0, 1)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    values_.push_back({opt, &into, fromTop});
}

void Arguments::flag(const char* name, bool& into, const char* help) { app_->add_flag(name, into, help); }

std::string Arguments::missing() const {
    for (const Value& v : values_)
        if (v.option->count() > 0 && v.into->empty()) return v.option->get_name();
    return {};
}

Parser::Parser(std::function<int(const Arguments&)> game) : cli_{"Globe Tycoon"}, top_(&cli_, ""), game_(std::move(game)) {
    // Unknown arguments are refused by the parser's own line, not CLI11's two.
    cli_.allow_extras();
}

Arguments& Parser::command(const char* name, const char* description, std::function<int(const Arguments&)> run) {
    CLI::App* sub = cli_.add_subcommand(name, description);
    sub->allow_extras();  // refused by the command itself, which names its --help
    commands_.push_back(std::make_unique<Command>(Command{Arguments(sub, name), std::move(run)}));
    return commands_.back()->arguments;
}

int Parser::fail(const Arguments& where, const std::string& message) const {
    return failArgument(where.command_.c_str(), message);
}

std::optional<int> Parser::parse(int argc, char** argv) {
    try {
        cli_.parse(argc, argv);
    } catch (const CLI::Success& help) {
        return cli_.exit(help);
    } catch (const CLI::ParseError& e) {
        // Blamed on the command being read when it happened.
        const std::vector<CLI::App*> parsed = cli_.get_subcommands();
        const Arguments* where = &top_;
        for (const auto& c : commands_)
            if (!parsed.empty() && c->arguments.app_ == parsed.back()) where = &c->arguments;
        std::string text = e.what();
        for (char& ch : text)
            if (ch == '\n') ch = ' ';
        return fail(*where, text);
    }

    const std::vector<CLI::App*> parsed = cli_.get_subcommands();
    for (const auto& c : commands_)
        if (!parsed.empty() && c->arguments.app_ == parsed.front()) chosen_ = c.get();
    // A second command would silently replace the first.
    std::vector<std::string> names;
    for (const CLI::App* sub : parsed) names.push_back(sub->get_name());
    if (chosen_ && chosen_->arguments.app_->count() > 1) names.push_back(chosen_->arguments.command_);  // the same one again
    if (names.size() > 1 && names[0] == names[1]) return fail(top_, names[0] + " is given more than once");
    if (names.size() > 1) return fail(top_, "one command at a time, not both " + names[0] + " and " + names[1] + " (see tycoon --help)");

    std::vector<const Arguments*> read{&top_};
    if (chosen_) read.push_back(&chosen_->arguments);
    for (const Arguments* args : read)
        for (const Arguments::Value& v : args->values_)
            if (v.option->count() > 1) return fail(*args, v.option->get_name() + " is given more than once");

    if (const std::vector<std::string> extras = top_.extras(); !extras.empty()) {
        const std::string& first = extras.front();
        return fail(top_, (first.starts_with('-') ? "unknown argument " : "unknown command ") + first + " (see tycoon --help)");
    }
    if (const std::string missing = top_.missing(); !missing.empty())
        return fail(top_, missing + " needs a value (see tycoon --help)");

    // A top-level option given before a command is applied where the command has it with the same
    // meaning, and refused where it has not: ignoring it would run something other than asked.
    if (chosen_) {
        Arguments& args = chosen_->arguments;
        for (const Arguments::Value& given : top_.values_) {
            if (given.option->count() == 0) continue;
            const std::string name = given.option->get_name();
            const Arguments::Value* same = nullptr;
            for (const Arguments::Value& v : args.values_)
                if (v.fromTop && v.option->get_name() == name) same = &v;
            if (!same)
                return fail(args, name + " belongs to the game itself, not to tycoon " + args.command_ + " (see tycoon " + args.command_ + " --help)");
            if (same->option->count() > 0) return fail(args, name + " is given both before and after " + args.command_);
            *same->into = *given.into;
        }
    }
    return std::nullopt;
}

int Parser::run() { return chosen_ ? chosen_->run(chosen_->arguments) : game_(top_); }

std::optional<long long> wholeNumber(const std::string& text, long long lo, long long hi) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

int failArgument(const char* command, const std::string& message) {
    if (*command) std::fprintf(stderr, "tycoon %s: %s\n", command, message.c_str());
    else std::fprintf(stderr, "tycoon: %s\n", message.c_str());
    return 2;
}

}  // namespace app
