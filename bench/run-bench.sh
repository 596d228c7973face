#!/usr/bin/env bash
# Times the engine's command-line driver (build/tools/morvelle-crawl) against wget and
# httrack on a generated site served on 127.0.0.1 by morvelle-bench-site. Run by hand,
# never in CI.
#
#   bash bench/run-bench.sh crawl   [--pages N] [--images K] [--delay-ms D] [--depth d] [--build DIR]
#   bash bench/run-bench.sh extract [--pages N] [--images K] [--delay-ms D[,D...]] [--depth d]
#                                   [--shared-images S] [--kinds all|png] [--children C]
#                                   [--httrack yes|no] [--build DIR] [--driver-build DIR]
#                                   [--other-build DIR]
#   bash bench/run-bench.sh stages  [the options of extract]
#   bash bench/run-bench.sh thumbs  [--files N] [--build DIR] [--other-build DIR] [--montage PNG]
#   bash bench/run-bench.sh shared-names [--pictures N,N...] [--downloads yes|no|both]
#                                   [--limit-s S] [--build DIR]
#   bash bench/run-bench.sh hostile [--build DIR]
#   bash bench/run-bench.sh memory [--pages N] [--build DIR] [--other-build DIR]
#   bash bench/run-bench.sh mp3-list [--links N,N...] [--build DIR]
#
# crawl:   the driver's --crawl-only run beside `wget --recursive` at the same depth,
#          pictures refused (pages only).
# extract: the driver's whole extraction (downloads, thumbnails, view pages; no image
#          limit, no size filter) beside `wget --recursive --no-parent --page-requisites`
#          keeping the pages and pictures, and `httrack` at the same depth, once for each
#          delay given. Prints each stage of the extraction (crawl, downloads, thumbnails,
#          clean-up, view pages) with its jobs, its time and the floor that the job
#          manager's 10 ms between job starts sets (jobs x 10 ms), and the requests each
#          program sent. --driver-build times another build's driver (an earlier version
#          of the code) on this build's site; --other-build times another build's driver
#          as well, right after this one's, on the same site ("other").
# stages:  extract on the site of the speed comparison: 200 pages of five PNG pictures,
#          90 of them showing an earlier page's picture (910 pictures), each page linking
#          six children so that depth 3 reaches every page, 100 ms per response and then
#          none, without httrack.
# thumbs:  the thumbnails of N pictures of about one megapixel (JPEG), made one after the
#          other on one processor by morvelle-bench-thumbs (the thumbnail job's step) and by
#          vipsthumbnail (libvips-tools, installed here when missing) into the same 100 x 100
#          box; --other-build times another build's morvelle-bench-thumbs on the same files
#          (an earlier version of the code). Prints the rates, and how far the thumbnails
#          lie apart (their sizes, and the mean difference of their pixels, 0 to 255);
#          --montage writes the first few side by side for a look.
# shared-names: one page whose N pictures all share one file name, extracted by the image
#          band's pipeline (morvelle-bench-shared-names) for each N (1000,10000,100000),
#          with downloads and thumbnails (yes), fast (no: the view lists the remote
#          addresses) or both; prints wall and CPU time and how long a window on the
#          main thread took to answer meanwhile. A size still running after --limit-s
#          seconds (600) ends the run.
# hostile: the driver's whole extraction, depth 1, of the bench site's hostile page (a
#          page sent at 100 bytes a second; among 22 good pictures one sent at 3 bytes a
#          second, one whose server stalls after the head, one of 200 MB), with the
#          product's own timing: how long the guards let such a site hold it.
# memory:  peak memory of the driver's --crawl-only runs of the bench site (N pages, 200 by
#          default, to the depth that reaches them all) and of the pages of 8 MiB of "<p>"
#          sent gzip-compressed (`morvelle-bench-site --hostile yes`): one such page at
#          depth 1, 15 of them at depth 1, 15 framesets of 8 of them at depth 1, one
#          frameset of 16 of them at depth 0; --other-build runs the same rows with
#          another build's driver (an earlier version of the code). Prints wall time, peak
#          RSS and what was read; the site's page lists of both builds are compared.
# mp3-list: Tallowmere's MP3 list (morvelle-bench-mp3-list) for each N (1000,10000,
#          100000) links: the dialog's steps for each link found and each download ended,
#          wall and CPU time, and per link.
# Prints wall times, their ratios, pages/s and images/s, and each program's peak memory
# (/usr/bin/time -v). Installs wget, httrack and time with apt-get when missing.
# Defaults: 341 pages (depth 4 reaches them all), 3 pictures per page, 20 ms per
# response, depth 4, build folder build-bench (configured RelWithDebInfo).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '5,17p' "$0" | sed 's/^# *//' >&2; exit 2; }
mode=${1:-}
[ "$mode" = crawl ] || [ "$mode" = extract ] || [ "$mode" = thumbs ] ||
    [ "$mode" = shared-names ] || [ "$mode" = hostile ] || [ "$mode" = mp3-list ] ||
    [ "$mode" = stages ] || [ "$mode" = memory ] || usage
shift
pages=341 images=3 delay=20 depth=4 build=build-bench httrack=yes shared=0 picture_kinds=all children=4
driver_build=''
if [ "$mode" = stages ]; then
    mode=extract pages=200 images=5 shared=90 picture_kinds=png children=6 depth=3 delay=100,0 httrack=no
fi
files=200 other_build='' montage=''
shared_pictures=1000,10000,100000 shared_downloads=both limit_s=600
mp3_links=1000,10000,100000
while [ $# -gt 0 ]; do
    [ $# -ge 2 ] || usage
    case $1 in
        --pages) pages=$2 ;;
        --images) images=$2 ;;
        --delay-ms) delay=$2 ;;
        --depth) depth=$2 ;;
        --build) build=$2 ;;
        --httrack) httrack=$2 ;;
        --shared-images) shared=$2 ;;
        --kinds) picture_kinds=$2 ;;
        --children) children=$2 ;;
        --driver-build) driver_build=$2 ;;
        --files) files=$2 ;;
        --other-build) other_build=$2 ;;
        --montage) montage=$2 ;;
        --pictures) shared_pictures=$2 ;;
        --downloads) shared_downloads=$2 ;;
        --limit-s) limit_s=$2 ;;
        --links) mp3_links=$2 ;;
        *) usage ;;
    esac
    shift 2
done

if [ "$mode" = thumbs ]; then
    exec bash "$(dirname "$0")/thumbnail-bench.sh" "$files" "$build" "$other_build" "$montage"
fi

if [ "$mode" = mp3-list ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --target morvelle-bench-mp3-list -j 4 >/dev/null
    echo "machine: $(nproc) processors; load $(cut -d' ' -f1-3 /proc/loadavg)"
    exec "$build/bench/morvelle-bench-mp3-list" --links "$mp3_links"
fi

if [ "$mode" = shared-names ]; then
    case $shared_downloads in
        yes | no) kinds=("$shared_downloads") ;;
        both) kinds=(no yes) ;;
        *) usage ;;
    esac
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --target morvelle-bench-shared-names Corvane morvelle-register \
        -j 4 >/dev/null
    work=$(mktemp -d /tmp/morvelle-bench-XXXXXX)
    trap 'rm -rf "$work"' EXIT
    export MORVELLE_CONFIG_HOME="$work/config" MORVELLE_DATA_HOME="$work/data"
    mkdir -p "$MORVELLE_CONFIG_HOME" "$MORVELLE_DATA_HOME"
    "$build/tools/morvelle-register" "$PWD/$build/formatter/libCorvane.so" >/dev/null
    echo "machine: $(nproc) processors, $(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo); $(uname -sr); load $(cut -d' ' -f1-3 /proc/loadavg)"
    for kind in "${kinds[@]}"; do
        "$build/bench/morvelle-bench-shared-names" --pictures "$shared_pictures" \
            --downloads "$kind" --limit-s "$limit_s" || true
    done
    exit 0
fi

# --- Programs ---------------------------------------------------------------
missing=()
command -v wget >/dev/null || missing+=(wget)
[ -x /usr/bin/time ] || missing+=(time)
[ "$mode" = extract ] && [ "$httrack" = yes ] && ! command -v httrack >/dev/null &&
    missing+=(httrack)
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(morvelle-crawl morvelle-bench-site)
[ "$mode" != crawl ] && [ "$mode" != memory ] && targets+=(Corvane morvelle-register)
cmake --build "$build" --target "${targets[@]}" -j 4 >/dev/null
[ -n "$driver_build" ] || driver_build=$build

work=$(mktemp -d /tmp/morvelle-bench-XXXXXX)
export MORVELLE_CONFIG_HOME="$work/config" MORVELLE_DATA_HOME="$work/data"
mkdir -p "$MORVELLE_CONFIG_HOME" "$MORVELLE_DATA_HOME"

# --- The site ---------------------------------------------------------------
# The server stops when its standard input, our pipe, closes; a line "count" asks it for
# the requests received since the last one.
hostile_site=no
[ "$mode" = hostile ] && hostile_site=yes pages=1 images=0 delay=0 depth=1 shared=0
if [ "$mode" = memory ]; then
    hostile_site=yes delay=0
    [ "$pages" = 341 ] && pages=200
fi
start_site() {  # delay
    coproc SITE { exec "$build/bench/morvelle-bench-site" --pages "$pages" \
        --images-per-page "$images" --delay-ms "$1" --hostile "$hostile_site" \
        --shared-images "$shared" --kinds "$picture_kinds" \
        --children "$children" 2>/dev/null; }
    site_pid=$SITE_PID
    read -r line <&"${SITE[0]}"
    start=$(sed -n 's/.* start=\([^ ]*\).*/\1/p' <<<"$line")
    site_images=$(sed -n 's/.* images=\([^ ]*\).*/\1/p' <<<"$line")
    per_depth=$(sed -n 's/.*pages-per-depth=\([^ ]*\).*/\1/p' <<<"$line")
    IFS=, read -r -a reach <<<"$per_depth"
    if [ "$depth" -lt "${#reach[@]}" ]; then expected=${reach[$depth]}; else expected=${reach[-1]}; fi
}
stop_site() {
    if [ -n "${site_pid:-}" ]; then
        exec {SITE[1]}>&- 2>/dev/null || true
        wait "$site_pid" 2>/dev/null || true
        site_pid=''
    fi
}
site_requests() {  # the requests the site received since it was last asked
    echo count >&"${SITE[1]}"
    local answer
    read -r answer <&"${SITE[0]}"
    echo "${answer#requests=}"
}
trap 'stop_site; rm -rf "$work"' EXIT

nproc_=$(nproc)
mem=$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)
echo "machine: $nproc_ processors, $mem; $(uname -sr); load $(cut -d' ' -f1-3 /proc/loadavg)"

# run NAME COMMAND...: times one program; its output goes to $work/NAME.out.
declare -A wall rss asked
run() {
    local name=$1
    shift
    local begin end
    begin=$(date +%s.%N)
    /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.out" 2>&1 || true
    end=$(date +%s.%N)
    wall[$name]=$(echo "$end - $begin" | bc -l)
    rss[$name]=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$work/$name.time")
    asked[$name]=$(site_requests)
}
count() { find "$@" -type f 2>/dev/null | wc -l; }
pictures() { find "$1" -type f \( -name '*.jpg' -o -name '*.png' -o -name '*.gif' \) 2>/dev/null | wc -l; }
rate() { echo "scale=1; $1 / ${wall[$2]}" | bc -l; }
line() {  # name items label
    local requests=''
    [ -n "${asked[$1]:-}" ] && requests="${asked[$1]} requests"
    printf '%-28s %8.2f s  %6.1f MiB  %14s  %s\n' "$1" "${wall[$1]}" "${rss[$1]}" "$requests" "$2"
}
ratio() { printf '%-28s %.2f\n' "$1" "$(echo "${wall[$2]} / ${wall[$3]}" | bc -l)"; }

IFS=, read -r -a delays <<<"$delay"
for delay_ms in "${delays[@]}"; do
start_site "$delay_ms"
echo
echo "site: $pages pages, $images pictures per page ($picture_kinds, $shared shown twice: $site_images pictures), $delay_ms ms per response; depth $depth reaches $expected pages"

if [ "$mode" = memory ]; then
    # The depth that reaches every page of the site.
    depth=0
    while [ "$depth" -lt "${#reach[@]}" ] && [ "${reach[$depth]}" -lt "$pages" ]; do
        depth=$((depth + 1))
    done
    base=$(sed -n 's/.*base=\([^ ]*\).*/\1/p' <<<"$line")
    rows=("site|$depth|$start" "bomb|1|$base/bomb/one.htm" "bombs|1|$base/bombs.htm"
          "framesets|1|$base/framesets.htm" "frames16|0|$base/frames16.htm")
    builds=(after)
    [ -n "$other_build" ] && builds=(before after)
    # A row whose driver passes 3 GB or 300 s is stopped (this machine is shared): its
    # peak then reads "at least".
    declare -A stopped
    run_capped() {
        local name=$1
        shift
        local begin end time_pid driver_pid kb waited=0
        begin=$(date +%s.%N)
        /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.out" 2>&1 &
        time_pid=$!
        stopped[$name]=""
        while kill -0 "$time_pid" 2>/dev/null; do
            sleep 0.2
            waited=$((waited + 1))
            driver_pid=$(pgrep -P "$time_pid" | head -1 || true)
            [ -n "$driver_pid" ] || continue
            kb=$(awk '/VmRSS/ {print $2}' "/proc/$driver_pid/status" 2>/dev/null || echo 0)
            if [ "${kb:-0}" -gt $((3 * 1024 * 1024)) ] || [ "$waited" -gt 1500 ]; then
                stopped[$name]=" (stopped at $((kb / 1024)) MiB after $((waited / 5)) s)"
                kill -9 "$driver_pid" 2>/dev/null || true
            fi
        done
        wait "$time_pid" || true
        end=$(date +%s.%N)
        wall[$name]=$(echo "$end - $begin" | bc -l)
        rss[$name]=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$work/$name.time")
    }
    echo "rows: the site's $pages pages (depth $depth); one page of 8 MiB of \"<p>\" sent gzip-compressed"
    echo "($(curl -s -H 'Accept-Encoding: gzip' "$base/bomb/one.htm" | wc -c) bytes on the wire), depth 1; 15 such pages, depth 1;"
    echo "15 framesets of 8 such frames, depth 1; a frameset of 16 such frames, depth 0"
    echo
    echo "row (build)                    wall      peak RSS  result"
    for row in "${rows[@]}"; do
        IFS='|' read -r name row_depth url <<<"$row"
        for which in "${builds[@]}"; do
            driver="$build/tools/morvelle-crawl"
            [ "$which" = before ] && driver="$other_build/tools/morvelle-crawl"
            run_capped "$name-$which" "$driver" --crawl-only --depth "$row_depth" "$url"
            read_pages=$(sed -n 's/^\([0-9]*\) pages visited.*/\1/p' "$work/$name-$which.out")
            line "$name-$which" "${read_pages:-?} pages visited; $(grep -c '^  link' "$work/$name-$which.out" || true) links, $(grep -c '^  image' "$work/$name-$which.out" || true) images listed${stopped[$name-$which]}"
        done
    done
    if [ -n "$other_build" ]; then
        # Pages finish in any order: the lines are compared as sorted lists.
        listing() { grep -v '^Crawling' "$work/$1.out" | sed 's/^page [0-9]* /page /' | sort; }
        if diff -q <(listing site-before) <(listing site-after) >/dev/null; then
            echo "the site's pages, links and images: the same in both builds ($(listing site-after | wc -l) lines)"
        else
            echo "the site's pages, links and images differ between the builds:"
            diff <(listing site-before) <(listing site-after) | head -20
        fi
    fi
    exit 0
elif [ "$mode" = hostile ]; then
    hostile=$(sed -n 's/.* hostile=\([^ ]*\).*/\1/p' <<<"$line")
    "$driver_build/tools/morvelle-register" "$(realpath "$driver_build")/formatter/libCorvane.so" >/dev/null
    run driver "$driver_build/tools/morvelle-crawl" --depth 1 --max-images 0 --min-width 0 \
        --min-height 0 --view hostile "$hostile"
    view=$(find "$MORVELLE_DATA_HOME" -type d -path '*/hostile' | head -1)
    echo
    echo "program                        wall      peak RSS            asked  result"
    line driver "$(pictures "$view/images") of 25 pictures stored ($(du -sh "$view/images" | cut -f1)), $(count "$view" -maxdepth 1 -name '*.htm') view pages"
elif [ "$mode" = crawl ]; then
    run driver "$driver_build/tools/morvelle-crawl" --crawl-only --depth "$depth" "$start"
    driver_pages=$(sed -n 's/^\([0-9]*\) pages visited.*/\1/p' "$work/driver.out")
    run wget wget --recursive --level="$depth" --reject=jpg,jpeg,png,gif -e robots=off \
        --no-verbose -P "$work/wget" "$start"
    wget_pages=$(count "$work/wget" -name '*.htm')
    echo
    echo "program                        wall      peak RSS            asked  result"
    line driver "${driver_pages:-?} pages, $(rate "${driver_pages:-0}" driver) pages/s"
    line wget "$wget_pages pages, $(rate "$wget_pages" wget) pages/s"
    ratio "driver / wget" driver wget
else
    # extract_with NAME BUILD: the whole extraction by BUILD's driver, as NAME.
    declare -A stored
    extract_with() {
        "$2/tools/morvelle-register" "$(realpath "$2")/formatter/libCorvane.so" >/dev/null
        rm -rf "${MORVELLE_DATA_HOME:?}"/*
        run "$1" "$2/tools/morvelle-crawl" --depth "$depth" --max-images 0 --min-width 0 \
            --min-height 0 --view bench "$start"
        local view
        view=$(find "$MORVELLE_DATA_HOME" -type d -name bench | head -1)
        stored[$1]="$(pictures "$view/images") images, $(pictures "$view/thumbs") thumbnails, $(count "$view" -maxdepth 1 -name '*.htm') view pages; $(rate "$(pictures "$view/images")" "$1") images/s"
    }
    rm -rf "$work/wget" "$work/httrack"
    extract_with driver "$driver_build"
    [ -n "$other_build" ] && extract_with other "$other_build"
    if [ "$picture_kinds" = png ]; then accept=html,png; else accept=html,jpg,jpeg,png,gif; fi
    run wget wget --recursive --level="$depth" --no-parent --page-requisites --accept "$accept" \
        --no-verbose -P "$work/wget" "$start"
    wget_images=$(pictures "$work/wget")
    if [ "$httrack" = yes ]; then
        run httrack httrack "$start" -O "$work/httrack" -r$((depth + 1)) -n -c8 -s0 \
            --disable-security-limits -q -%v0 -I0
        httrack_images=$(pictures "$work/httrack")
        httrack_pages=$(count "$work/httrack" -path '*127.0.0.1*' -name '*.htm*')
    fi
    echo
    echo "program                        wall      peak RSS            asked  result"
    line driver "${stored[driver]}"
    [ -n "$other_build" ] && line other "${stored[other]}"
    line wget "$wget_images images; $(rate "$wget_images" wget) images/s"
    [ "$httrack" = yes ] &&
        line httrack "$httrack_images images, $httrack_pages pages; $(rate "$httrack_images" httrack) images/s"
    ratio "driver / wget" driver wget
    [ -n "$other_build" ] && ratio "other / wget" other wget
    [ "$httrack" = yes ] && ratio "driver / httrack" driver httrack
    for name in driver other; do
        [ -f "$work/$name.out" ] || continue
        echo "stages of the $name's extraction (floor: jobs started x the 10 ms between starts):"
        sed -n 's/^stage /  /p' "$work/$name.out"
    done
fi
if ! grep -q . "$work/driver.out"; then echo "the driver printed nothing"; fi
tail -n 3 "$work/driver.out" | grep -v '^stage ' | sed 's/^/driver: /'
stop_site
done
