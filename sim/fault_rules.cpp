#include "sim/fault_rules.h"

namespace media {

void FaultRules::add(const std::string& function, const std::string& variable, FaultRule rule) {
    rules_[{function, variable}] = std::move(rule);
}

bool FaultRules::has(const std::string& function, const std::string& variable) const {
    return rules_.count({function, variable}) != 0;
}

bool FaultRules::take(FaultRule& rule, NlResult& status) {
    if (rule.next >= rule.statuses.size()) return false;
    status = rule.statuses[rule.next];
    if (!rule.repeat_last || rule.next + 1 < rule.statuses.size()) ++rule.next;
    return true;
}

NlResult FaultRules::next(const std::string& function, const std::string& variable) {
    NlResult status = 0;
    if (!variable.empty()) {
        auto specific = rules_.find({function, variable});
        if (specific != rules_.end() && take(specific->second, status)) return status;
    }
    auto general = rules_.find({function, std::string()});
    if (general != rules_.end() && take(general->second, status)) return status;
    return 0;
}

}  // namespace media
