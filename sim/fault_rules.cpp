/*
 * Keeps two maps keyed by function and variable name, one of fault rules and one of delays, where
 * an empty variable stands for the whole function. Both lookups try the variable's own entry
 * before the general one. next() uses up the statuses it hands out, while delay() changes nothing.
 */
#include "sim/fault_rules.h"

namespace media {

void FaultRules::add(const std::string& function, const std::string& variable, FaultRule rule) {
    rules_[{function, variable}] = std::move(rule);
}

bool FaultRules::has(const std::string& function, const std::string& variable) const {
    return rules_.count(Key(function, variable)) != 0;
}

void FaultRules::set_delay(const std::string& function, const std::string& variable, unsigned milliseconds) {
    delays_[{function, variable}] = milliseconds;
}

unsigned FaultRules::delay(std::string_view function, std::string_view variable) const {
    if (delays_.empty()) return 0;
    if (!variable.empty()) {
        auto specific = delays_.find(Key(function, variable));
        if (specific != delays_.end()) return specific->second;
    }
    auto general = delays_.find(Key(function, std::string_view()));
    return general != delays_.end() ? general->second : 0;
}

void FaultRules::clear() {
    rules_.clear();
    delays_.clear();
}

bool FaultRules::take(FaultRule& rule, NlStatus& status) {
    if (rule.next >= rule.statuses.size()) return false;
    status = rule.statuses[rule.next];
    // With {5, 7} and repeat_last the position stops at 1, so the answers are 5, 7, 7, 7; without
    // it the position reaches 2 and take() returns false from then on.
    if (!rule.repeat_last || rule.next + 1 < rule.statuses.size()) ++rule.next;
    return true;
}

NlStatus FaultRules::next(std::string_view function, std::string_view variable) {
    NlStatus status = 0;
    if (rules_.empty()) return status;
    if (!variable.empty()) {
        auto specific = rules_.find(Key(function, variable));
        // A 0 taken here is an answer too: the general rule is neither asked nor moved on.
        if (specific != rules_.end() && take(specific->second, status)) return status;
    }
    auto general = rules_.find(Key(function, std::string_view()));
    if (general != rules_.end() && take(general->second, status)) return status;
    return 0;
}

}  // namespace media
