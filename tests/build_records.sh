# shellcheck shell=sh
# Sourced by the install tests. Installing rewrites the build folder's list
# of installed files and its record of the folders the install created,
# which a user who installed from this folder needs to uninstall: both are
# put back as they were, or removed when there were none.
# keep_build_records BUILD_DIR SAVE_DIR, then restore_build_records.
keep_build_records() {
  kept_build=$1 kept_saves=$2
  mkdir "$kept_saves"
  for file in "$kept_build/install_manifest.txt" "$kept_build/install_folders.txt"; do
    if [ -e "$file" ]; then cp -p "$file" "$kept_saves/"; fi
  done
}
restore_build_records() {
  for file in "$kept_build/install_manifest.txt" "$kept_build/install_folders.txt"; do
    saved="$kept_saves/${file##*/}"
    if [ -e "$saved" ]; then cp -p "$saved" "$file"; else rm -f "$file"; fi
  done
}
