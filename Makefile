# The two commands of the README. Both install what they need first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test build bootstrap bench clean

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build
	@scripts/play $(ARGS)

test: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@ctest --preset release -j $(JOBS)
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS) --target test_adsdk test_ads
	@scripts/run-tsan-tests

bench: build
	@scripts/bench

clean:
	rm -rf build
