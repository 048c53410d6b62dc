#pragma once
// What comes beside the kit's core: the extensions' start and stop, the cooking object with its
// parameters, height-field registration, the character-controller manager of a scene, and the
// visual debugger, which this kit does not have.
#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitMeshes.h"

namespace physkit
{
// The visual debugger; CreatePvd never makes one.
class Pvd;
Pvd* CreatePvd(Foundation& foundation);

// The extensions hold no state of their own: InitExtensions succeeds, CloseExtensions does nothing.
bool InitExtensions(Physics& physics, Pvd* pvd);
void CloseExtensions();

// No shape takes a height field here, so which kind is registered changes nothing.
void RegisterHeightFields(Physics& physics);
void RegisterUnifiedHeightFields(Physics& physics);

enum class CookingPlatform : int
{
    ePC = 0,
    eXENON = 1,
    ePLAYSTATION3 = 2,
    eARM = 3,
};

enum class ConvexMeshCookingType : int
{
    eINFLATION_INCREMENTAL_HULL = 0,
    eQUICKHULL = 1,
};

enum class MeshCookingHint : int
{
    eSIM_PERFORMANCE = 0,
    eCOOKING_PERFORMANCE = 1,
};

enum class MeshMidPhase : int
{
    eBVH33 = 0,
    eBVH34 = 1,
    // Not set: the kit's default structure.
    eDEFAULT = 2,
};

// The cooking settings; the constructor gives the defaults for a scale. They are stored and read
// back; only mesh cooking (which comes later) looks at them.
struct CookingParams
{
    explicit CookingParams(const TolerancesScale& scale)
        : skinWidth(0.025f * scale.length)
        , areaTestEpsilon(0.06f * scale.length * scale.length)
    {
    }
    CookingPlatform targetPlatform = CookingPlatform::eARM;
    float skinWidth;
    float areaTestEpsilon;
    float planeTolerance = 0.0007f;
    ConvexMeshCookingType convexMeshCookingType = ConvexMeshCookingType::eQUICKHULL;
    bool suppressTriangleMeshRemapTable = false;
    bool buildTriangleAdjacencies = false;
    bool buildGPUData = false;
    uint32_t meshPreprocessParams = 0;
    float meshWeldTolerance = 0.0f;
    float meshSizePerformanceTradeOff = 0.55f;
    MeshCookingHint meshCookingHint = MeshCookingHint::eSIM_PERFORMANCE;
    MeshMidPhase midphase = MeshMidPhase::eBVH33;
    uint32_t gaussMapLimit = 32;
};

class Cooking
{
public:
    void release();
    const CookingParams& getParams() const { return m_Params; }
    void setParams(const CookingParams& params) { m_Params = params; }

    // The hull of the points (eCOMPUTE_CONVEX) written in the kit's format; false with the condition when none can
    // be made. The vertex limit is stored, not enforced: the hull keeps every hull point.
    bool cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream, ConvexMeshCookingResult* condition = nullptr) const;
    // Every index must name a point. With cleaning on (the parameters' mesh preprocessing lacks
    // kMeshPreprocessDisableCleanMesh), triangles that repeat an index or have no area are dropped; the remap table
    // names each kept triangle's source unless the parameters suppress it.
    bool cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const;
    ConvexMesh* createConvexMesh(const ConvexMeshDesc& desc, PhysicsInsertionCallback& insertion,
        ConvexMeshCookingResult* condition = nullptr) const;
    TriangleMesh* createTriangleMesh(const TriangleMeshDesc& desc, PhysicsInsertionCallback& insertion) const;
    // At least 2 x 2 samples; null, reported, otherwise.
    HeightField* createHeightField(const HeightFieldDesc& desc, PhysicsInsertionCallback& insertion) const;

private:
    friend Cooking* CreateCooking(uint32_t, Foundation&, const CookingParams&);
    Cooking(Foundation& foundation, const CookingParams& params) : m_Foundation(foundation), m_Params(params) {}
    ~Cooking() = default;

    Foundation& m_Foundation;
    CookingParams m_Params;
};

// Null on another version than kPhysicsVersion (reported through the foundation).
Cooking* CreateCooking(uint32_t version, Foundation& foundation, const CookingParams& params);

// A scene's character-controller manager; no controller is ever made through it.
class ControllerManager
{
public:
    void release();
    Scene& getScene() const { return m_Scene; }
    uint32_t getNbControllers() const { return 0; }

private:
    friend ControllerManager* CreateControllerManager(Scene&, bool);
    explicit ControllerManager(Scene& scene) : m_Scene(scene) {}
    ~ControllerManager() = default;

    Scene& m_Scene;
};

// A character controller as its callbacks see it; no controller is ever made through a manager here.
class Controller
{
public:
    virtual ~Controller() = default;
    virtual void* getUserData() const = 0;
    virtual RigidDynamic* getActor() const = 0;
};

struct ExtendedVec3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

struct ControllerHit
{
    Controller* controller = nullptr;
    ExtendedVec3 worldPos;
    Vec3 worldNormal;
    Vec3 dir;
    float length = 0.0f;
};

struct ControllerShapeHit : ControllerHit
{
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    uint32_t triangleIndex = 0;
};

struct ControllersHit : ControllerHit
{
    Controller* other = nullptr;
};

struct ControllerObstacleHit : ControllerHit
{
    const void* userData = nullptr;
};

// Whether two controllers collide with each other.
class ControllerFilterCallback
{
public:
    virtual ~ControllerFilterCallback() = default;
    virtual bool filter(const Controller& a, const Controller& b) = 0;
};

// Told of every hit of a controller's move.
class UserControllerHitReport
{
public:
    virtual void onShapeHit(const ControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const ControllersHit& hit) = 0;
    virtual void onObstacleHit(const ControllerObstacleHit& hit) = 0;

protected:
    virtual ~UserControllerHitReport() = default;
};

// The manager must be released before its scene.
ControllerManager* CreateControllerManager(Scene& scene, bool lockingEnabled = false);

namespace RigidBodyExt
{
// Spreads the mass over the body's simulation shapes (all shapes with includeNonSimShapes) by their
// volumes: the centre of mass at their volume-weighted centre, or at massLocalPosition when given,
// and the principal moments of inertia with their frame. False, and the body unchanged, when no
// shape counts or the mass is not positive and finite.
bool setMassAndUpdateInertia(RigidBody& body, float mass, const Vec3* massLocalPosition = nullptr, bool includeNonSimShapes = false);
// The world-space force (eFORCE) or impulse (eIMPULSE) at the world position: the force at the mass centre plus
// the torque (position - world mass centre) x force, both in the same mode. Other modes and values that are not
// finite are refused with a report and change nothing; so is a body addForce would refuse.
void addForceAtPos(RigidBody& body, const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::eFORCE, bool wakeup = true);
}
}
