#pragma once

#include <memory>

namespace pf {

// Base of everything a weak handle can point at. The token dies with the object, which is
// what makes every Handle to it read as none afterwards.
class Object {
public:
    struct Token {};

    Object() : _token(std::make_shared<Token>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<Token> LifeToken() const { return _token; }

protected:
    // Called when the object is destroyed but its memory is kept a little longer.
    void KillToken() { _token.reset(); }

private:
    std::shared_ptr<Token> _token;
};

}  // namespace pf
