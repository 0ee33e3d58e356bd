#pragma once
// One refresh works with one Find_Orb: the one located when it started. Looking it up again for
// every match walks the search path and the usual install folders each time, for an answer that
// does not change within a run.
#include <optional>
#include <string>

namespace orvanta {

class LocatedFindOrb {
public:
    // Locates Find_Orb now (find_findorb_program, searching anew); while the object lives, find_findorb_program on
    // this thread gives this answer instead of searching again.
    LocatedFindOrb();
    ~LocatedFindOrb();
    LocatedFindOrb(const LocatedFindOrb&) = delete;
    LocatedFindOrb& operator=(const LocatedFindOrb&) = delete;

    const std::optional<std::string>& program() const { return program_; }

    // The answer of the innermost object alive on this thread, or none.
    static const LocatedFindOrb* current();

private:
    std::optional<std::string> program_;
    const LocatedFindOrb* outer_;
};

}  // namespace orvanta
