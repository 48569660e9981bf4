# The two commands that matter: `make demo` and `make test`. Everything else is a step of them.
PRESETS := native native-asan win32
JOBS ?= $(shell nproc)

.PHONY: all deps build test check run-suites demo demo-native bench fuzz dist format format-check lint clean $(addprefix build-,$(PRESETS)) $(addprefix test-,$(PRESETS))

all: build

deps:
	@scripts/install-deps test lint format

# Warnings fail the build here; WERROR=OFF lets a build with another compiler go through.
WERROR ?= ON

$(addprefix build-,$(PRESETS)): build-%: deps
	@cmake --preset $* -DMEDIA_WARNINGS_AS_ERRORS=$(WERROR)
	@cmake --build --preset $* -j $(JOBS)

build: $(addprefix build-,$(PRESETS))

$(addprefix test-,$(PRESETS)): test-%: build-%
	cd build/$* && ctest --output-on-failure -j $(JOBS)

# The suites of make test and make check: each preset's ctest run, the format check and the lint,
# side by side (each preset's ctest -j $(JOBS)); make prints each one's output as it ends, then the
# suites that failed. make test runs every test; make check, the inner loop, all but the soaks.
SUITES := $(addprefix suite-,$(PRESETS)) suite-format suite-lint
SUITES_FAILED := build/suites-failed
.PHONY: $(SUITES)
test: build
	@$(MAKE) --no-print-directory run-suites
check: build
	@$(MAKE) --no-print-directory run-suites CTEST_SELECT="-LE soak"

run-suites:
	@rm -f $(SUITES_FAILED)
	@$(MAKE) --no-print-directory -j --output-sync=target $(SUITES)
	@if [ -s $(SUITES_FAILED) ]; then echo "failed suites:$$(tr -d '\n' < $(SUITES_FAILED))"; exit 1; fi

$(addprefix suite-,$(PRESETS)): suite-%:
	@echo "=== $* tests ==="; cd build/$* && ctest --output-on-failure -j $(JOBS) $(CTEST_SELECT) \
	  || echo " $*" >> $(CURDIR)/$(SUITES_FAILED)
suite-format:
	@echo "=== format check ==="; ( $(FORMAT_CHECK) ) || echo " format" >> $(SUITES_FAILED)
suite-lint:
	@echo "=== lint ==="; ( $(LINT) ) || echo " lint" >> $(SUITES_FAILED)

demo: build-win32
	@scripts/demo build/win32

demo-native: build-native
	@scripts/demo build/native

# The release package for integrators: dist/media-module-VERSION-win32.zip, byte-identical for one commit.
dist:
	@scripts/install-deps dist
	@scripts/dist

# Every benchmark (bench/*/*_bench) on a native release build, then the Wine leg (scripts/bench-wine:
# the shipped media.dll of the win32 build timed by a 32-bit host of ours), then the table of figures
# against their floors. BENCH_FLAGS and BENCH_WINE_FLAGS tune the runs. Each run's raw results go to
# build/bench-results/run-N (the last three kept); the table shows every kept run, its ranges, and
# a goal as met only when it holds in all of them. It installs nothing: scripts/install-deps
# --check only names what is missing.
BENCH_HOME := $(CURDIR)/build/bench-results
BENCH_FLAGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
BENCH_WINE_FLAGS ?= --repetitions 9
BENCH_RUNS_KEPT := 3
# Each program runs on one processor (the last, unless BENCH_CPU names another), so that the
# scheduler does not move it between processors in the middle of a figure.
BENCH_CPU ?= $(shell echo $$(($$(nproc) - 1)))
BENCH_PIN := $(shell command -v taskset >/dev/null 2>&1 && echo taskset -c $(BENCH_CPU))
bench:
	@scripts/install-deps --check bench
	@cmake --preset native-release -DMEDIA_WARNINGS_AS_ERRORS=$(WERROR)
	@cmake --build --preset native-release -j $(JOBS)
	@cmake --preset win32 -DMEDIA_WARNINGS_AS_ERRORS=$(WERROR)
	@cmake --build --preset win32 -j $(JOBS) --target media nlsim wine_bench
	@mkdir -p $(BENCH_HOME) && cd $(BENCH_HOME) && rm -rf run-$(BENCH_RUNS_KEPT) && \
	  for n in $$(seq $$(($(BENCH_RUNS_KEPT) - 1)) -1 1); do [ ! -d run-$$n ] || mv run-$$n run-$$((n + 1)); done
	@results=$(BENCH_HOME)/run-1; mkdir -p $$results; \
	for b in $$(find build/native-release/bench -type f -name '*_bench' -perm -u+x | sort); do \
	  n=$$(basename $$b); echo "running $$n"; \
	  $(BENCH_PIN) $$b $(BENCH_FLAGS) --benchmark_out=$$results/$$n.json --benchmark_out_format=json \
	    >$$results/$$n.txt 2>&1 || { cat $$results/$$n.txt; exit 1; }; \
	done; \
	echo "running wine_bench.exe under Wine"; $(BENCH_PIN) scripts/bench-wine build/win32 $$results $(BENCH_WINE_FLAGS)
	@scripts/plot-bench $$(ls -d $(BENCH_HOME)/run-* | sort) --plot $(BENCH_HOME)/run-1/config-load.png

# Every fuzz target for FUZZ_SECONDS (each), with clang's libFuzzer and the sanitizers.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps fuzz
	@CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMEDIA_FUZZ=ON -DMEDIA_SANITIZE=ON -DMEDIA_TESTS=OFF -DMEDIA_WARNINGS_AS_ERRORS=$(WERROR)
	@cmake --build build/fuzz --target fuzz_targets -j $(JOBS)
	@fuzz/run_fuzzers.sh build/fuzz $(FUZZ_SECONDS)

# clang-format 14 (.clang-format) over the project's own C++ sources: the files git tracks, so no
# build output; the fuzz corpora and test cases are not C++. format rewrites them, format-check
# names every file that differs and fails.
CLANG_FORMAT := clang-format-14
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')
format:
	@scripts/install-deps format
	@$(CLANG_FORMAT) -i $(FORMAT_FILES)

# As shell commands of their own, so that make check and make test run them as their suites.
FORMAT_CHECK = scripts/install-deps --check format && \
  unformatted=$$($(CLANG_FORMAT) --dry-run $(FORMAT_FILES) 2>&1 | \
    sed -n 's/^\([^ :]*\):[0-9]*:[0-9]*: .*-Wclang-format-violations.*/\1/p' | sort -u | tr '\n' ' ') && \
  if [ -n "$$unformatted" ]; then echo "not formatted (make format rewrites them): $$unformatted" | fold -s -w 100; false; fi
format-check:
	@$(FORMAT_CHECK)

# clang-tidy 14 (.clang-tidy) over the native preset's sources, from the compile_commands.json of a
# clang configuration of that preset in build/lint (clang-tidy reads no GCC-only flag there).
LINT = scripts/install-deps lint && \
  cmake --preset native -B build/lint -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ && \
  scripts/lint build/lint $(JOBS)
lint:
	@$(LINT)

clean:
	rm -rf build dist
