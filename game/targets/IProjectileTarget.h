#pragma once

class Projectile;

/// The end target of a destination: it receives every arrival and decides the level.
class IProjectileTarget {
public:
    virtual ~IProjectileTarget() = default;
    /// One projectile has arrived; count is the arrivals so far, this one included.
    virtual void OnTriggerProjectile(Projectile& projectile, int count) = 0;
    /// Nothing is left in play and the gun is empty: decide the level with the final count.
    virtual void OnDestroyAllProjectilesInGame(int count) = 0;
};
