BUILD       ?= build
BENCH_BUILD ?= build-release
TSAN_BUILD  ?= build-tsan
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench tsan clean

deps:
	@./tools/deps.sh

# A new build folder is set up with clang when it is installed: its precompiled headers halve the build.
COMPILER = $$(command -v clang++ >/dev/null && echo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

configure: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cc="$(COMPILER)"; \
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $$cc $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The studio on its virtual devices for this session only; a start without the option keeps the settings' way.
RUN_ARGS ?= --virtual-devices

run: build
	@if [ "$$(uname)" = Linux ] && [ -z "$$DISPLAY$$WAYLAND_DISPLAY$$QT_QPA_PLATFORM" ]; then \
		echo "Sigmora: no display here; start it under Xvfb: xvfb-run -a -s \"-screen 0 1920x1080x24\" $(BUILD)/app/sigmora $(RUN_ARGS)"; \
	else \
		$(BUILD)/app/sigmora $(RUN_ARGS); \
	fi

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	@[ -f $(BENCH_BUILD)/CMakeCache.txt ] || cc="$(COMPILER)"; \
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSIGMORA_BENCH=ON $$cc >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/bench_*; do [ -x "$$b" ] && { echo "== $$b"; QT_QPA_PLATFORM=offscreen "$$b"; }; done; true

# Under ThreadSanitizer, in a folder of their own (gcc only): the studio's tests, the command server's among them,
# and those of the other threads the studio runs, the record files' sync thread and the settings' background writer
# (alone, and as a recording device's writers run them), and the record reader's open begun on a worker, whose
# annotations two threads read together (alone, and as the record page opens records).
TSAN_TESTS = $(patsubst tests/studio/tst_%.cpp,studio_tst_%,$(wildcard tests/studio/tst_*.cpp)) \
	records_tst_powercut records_tst_edfwriter settings_tst_otsettings pipeline_tst_recording \
	records_tst_edflib records_tst_edfreader viewer_tst_pageviewrecord
TSAN_EMPTY =
TSAN_MATCH = ^($(subst $(TSAN_EMPTY) ,|,$(strip $(TSAN_TESTS))))$$

tsan: deps
	@[ -f $(TSAN_BUILD)/CMakeCache.txt ] || cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DSIGMORA_TSAN=ON -DSIGMORA_BENCH=OFF >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS) studio_startup_probe
	@cd $(TSAN_BUILD) && ctest --output-on-failure -j $(JOBS) -R '$(TSAN_MATCH)'

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(TSAN_BUILD)
