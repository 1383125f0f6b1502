/*
 * Rides a bike through full throttle and braking, a turn, a drop and standing still, and prints
 * its motion as text for a person to read. There are no expectations, so the numbers themselves
 * are the result. Each test steps the physics and calls Print at intervals.
 */
#include "BikeFixture.h"
#include <cstdio>
#include <cstdlib>
using namespace kv;
namespace { class ZzRide : public kvtest::BikeTest {
protected:
 void Print(float t) { WheelHit f, r; bike->frontWheelCollider->GetGroundHit(f); bike->rearWheelCollider->GetGroundHit(r);
   Vector3 e = bike->transform()->eulerAngles(); Vector3 p = bike->transform()->position();
   printf("t=%5.2f spd=%5.1f v=%6.2f pos=(%.2f %.3f %.1f) eul=(%.1f %.1f %.1f) lean=%.1f yawr=%.2f gear=%d fc=%.2f rc=%.2f fs=%.3f/%.3f rs=%.3f/%.3f steer=%.1f rev=%d\n",
     t, bike->currentSpeed, SpeedMs(), p.x, p.y, p.z, e.x, e.y, e.z, bike->lean, bike->rigid->angularVelocity().y, bike->currentGear,
     bike->frontWheelCollider->compression(), bike->rearWheelCollider->compression(), f.forwardSlip, f.sidewaysSlip, r.forwardSlip, r.sidewaysSlip,
     bike->frontWheelCollider->steerAngle(), bike->reversing); }
}; }
TEST_F(ZzRide, Throttle) {
  Road(); Bike();
  bike->motorInput = 1;
  // The bound is inclusive, so this runs 1501 steps, and each line is printed after its step. The
  // braking loop starts its time from zero again.
  for (int i = 0; i <= 1500; ++i) { Steps(1); if (i % 50 == 0) Print(i*0.02f); }
  bike->motorInput = 0; bike->brakeInput = 1;
  for (int i = 0; i <= 600; ++i) { Steps(1); if (i % 25 == 0) Print(i*0.02f); }
}
TEST_F(ZzRide, Turn) {
  Road(4000); Bike();
  bike->motorInput = 1;
  // PRE sets the run-up in steps and STEER the steering input, so other turns can be tried without
  // rebuilding.
  for (int i = 0; i <= (getenv("PRE") ? atoi(getenv("PRE")) : 300); ++i) { Steps(1); }
  Print(0);
  bike->steerInput = getenv("STEER") ? atof(getenv("STEER")) : 0.3f;
  for (int i = 0; i <= 300; ++i) { Steps(1); if (i % 10 == 0) Print(i*0.02f); }
  bike->steerInput = 0;
  for (int i = 0; i <= 100; ++i) { Steps(1); if (i % 10 == 0) Print(i*0.02f); }
}
TEST_F(ZzRide, Drop) {
  Road(); Bike({0, 8, 0}, false, 0);
  // Falling 8 m takes about 1.28 s, or 64 steps, so steps 59 to 75 are all printed to show the
  // landing closely.
  for (int i = 0; i <= 250; ++i) { Steps(1); if ((i > 58 && i < 76) || i % 25 == 0) Print(i*0.02f); }
}
TEST_F(ZzRide, Stand) {
  Road(); Bike({0,0,0}, false, 0);
  for (int i = 0; i <= 150; ++i) { Steps(1); if (i % 3 == 0) Print(i*0.02f); }
}
