#pragma once
// The system's single error kind: one message meant for the user, in the language in use.
#include <stdexcept>
#include <string>

namespace orvanta {

class OrvantaError : public std::runtime_error {
public:
    explicit OrvantaError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace orvanta
