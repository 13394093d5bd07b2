# The commands of the README. Each installs what is missing, configures and builds first.
BUILD ?= build
# The checked build: Debug with assertions and the address and undefined-behaviour sanitizers.
CHECK ?= build-check
# The tree built by clang, with the fuzz targets.
CLANG ?= build-clang
JOBS ?= $(shell nproc)

.PHONY: all deps configure build check-configure check-build check clang-configure clang-build clang test run bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

check-configure: deps
	@cmake -S . -B $(CHECK) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBACKOFFICE_CHECKED=ON >/dev/null

check-build: check-configure
	@cmake --build $(CHECK) -j $(JOBS)

# The suite on the checked build alone.
check: check-build
	@bash scripts/run-tests.sh $(CHECK)

clang-configure: deps
	@CC=clang CXX=clang++ cmake -S . -B $(CLANG) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBACKOFFICE_FUZZ=ON >/dev/null

clang-build: clang-configure
	@cmake --build $(CLANG) -j $(JOBS)

# The suite on clang's build.
clang: clang-build
	@bash scripts/run-tests.sh $(CLANG)

# The suite on both builds, under one PostgreSQL server.
test: build check-build
	@bash scripts/run-tests.sh $(BUILD) $(CHECK)

run: build
	@bash scripts/run.sh $(BUILD)

bench: build
	@bash scripts/run-bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(CHECK) $(CLANG)
