/*
 * Casts ten downward rays of length 0.51 from slowly rising heights at a wide box and prints each
 * hit flag and height, asserting nothing.
 */
#include "PhysicsFixture.h"
using namespace kv;
TEST(ZzDebug, RayNoise) {
    World world; world.AddSubsystem<PhysicsWorld>(); Physics::ResetToDefaults();
    auto* g = GameObject::Create("Ground"); g->transform()->SetPosition({0,-1,3500}); g->AddComponent<BoxCollider>()->SetSize({100,2,8000});
    for (int i = 0; i < 10; ++i) { RaycastHit h; bool b = Physics::Raycast({i*0.37f, 0.41f + i*0.013f, i*0.21f}, {0,-1,0}, h, 0.51f); printf("%d %.6f | ", b, h.point.y); }
    printf("\n");
}
