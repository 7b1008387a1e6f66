#pragma once

/// A manager of the game scene: one operation, run by Managers::InitializeAll at every level start.
class IManager {
public:
    virtual ~IManager() = default;
    virtual void Initialize() = 0;
};
