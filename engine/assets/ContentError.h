#pragma once
// An error in content (a data file, a template, a scene) that a content author can fix. Its message
// names the file, the object path and the field.
#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A run-time field override (Resources::AddFieldOverride) that does not fit its file: the file, type or
/// field is unknown there, or the value has the wrong kind. Not a fault of the content itself.
class FieldOverrideError : public ContentError {
public:
    using ContentError::ContentError;
};

/// Thrown by a field decoder; the template parser adds the file, object and field to the message.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
