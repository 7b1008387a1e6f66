#pragma once
// Anything loaded from the content folder by path: templates, data assets, later sounds and fonts.
#include <memory>
#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    /// Path relative to the content root, as it was asked for.
    const std::string& assetPath() const { return _assetPath; }

private:
    friend class Resources;
    std::string _assetPath;
};

/// A reference to a loaded asset of type T (null when the field was left empty).
template <class T>
using AssetRef = std::shared_ptr<const T>;

/// The base of data assets: plain records of fields, loaded from a JSON file naming their "type".
class DataAsset : public Asset {
public:
    /// After every field was read: checks that span several fields. Throws FieldError with the problem.
    virtual void OnLoaded() {}
};

}  // namespace engine
