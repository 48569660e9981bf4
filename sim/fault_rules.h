#pragma once
// Fault rules: a function (optionally only for one variable name) answers a given sequence of
// statuses, one per call. A 0 in the sequence lets that call behave normally. When the sequence
// is used up the function is back to normal, unless the rule repeats its last status forever.
// Delays: a function (optionally only for one variable name) answers each call that long later.

#include "fieldbus/nl_functions.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace media {

struct FaultRule {
    std::vector<NlStatus> statuses;
    bool repeat_last = false;
    std::size_t next = 0;
};

class FaultRules {
public:
    // A rule with an empty variable applies to every call of the function.
    void add(const std::string& function, const std::string& variable, FaultRule rule);
    // The status this call is to answer, or 0 for normal behaviour. A rule for the variable
    // that still has statuses goes before the function's general rule.
    NlStatus next(std::string_view function, std::string_view variable = {});
    bool has(const std::string& function, const std::string& variable) const;
    void set_delay(const std::string& function, const std::string& variable, unsigned milliseconds);
    // The pause before this call's answer: the variable's own delay, else the function's; 0 when
    // neither is set.
    unsigned delay(std::string_view function, std::string_view variable = {}) const;
    // Forgets every rule and every delay.
    void clear();

private:
    using Key = std::pair<std::string_view, std::string_view>;
    // Looks a call's names up as they come, without copying them into strings.
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return Key(a.first, a.second) < Key(b.first, b.second);
        }
    };
    static bool take(FaultRule& rule, NlStatus& status);
    std::map<std::pair<std::string, std::string>, FaultRule, KeyLess> rules_;
    std::map<std::pair<std::string, std::string>, unsigned, KeyLess> delays_;
};

}  // namespace media
