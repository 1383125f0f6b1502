# The two commands of the README. Both install what they need first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test build bootstrap bench clean check-format

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@scripts/configure release
	@cmake --build --preset release -j $(JOBS)

# Playing needs the game alone, not the tests and benchmarks.
play: bootstrap
	@scripts/configure release
	@cmake --build --preset release -j $(JOBS) --target korvane
	@scripts/play $(ARGS)

# Warnings are errors in every preset build.
test: bootstrap
	@scripts/configure release
	@cmake --build --preset release -j $(JOBS)
	@ctest --preset release -j $(JOBS)
	@scripts/configure asan
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)
	@scripts/configure tsan
	@cmake --build --preset tsan -j $(JOBS) --target test_adsdk test_ads
	@scripts/run-tsan-tests

# The C++ files changed on this branch, against .clang-format.
check-format: bootstrap
	@scripts/check-format

bench: build
	@scripts/bench

clean:
	rm -rf build
