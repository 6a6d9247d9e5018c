#!/usr/bin/env bash
# Builds the Windows installer from a folder that holds the five files it installs
# (Stampora.exe, stampora-cli.exe, README.txt, LICENSE, THIRD-PARTY-NOTICES.txt), with
# wixl from packaging/windows/Stampora.wxs. The Explorer verb goes on every kind in the
# command line's table of ZIP-based formats, read from its source, so the two cannot drift.
# Every byte follows from the files, VERSION and SOURCE_DATE_EPOCH (default: the last
# commit's time): the codes the package carries are derived from them, and the times in
# its summary are that time.
# ICON is the program's icon, for its entry in "Apps & features".
# Usage: make-msi.sh STAGE_DIR ICON VERSION OUT.msi
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stage=$(cd "$1" && pwd) icon=$(realpath "$2") version=$3 out=$4
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export TZ=UTC LC_ALL=C
# Stampora's, for every version: Windows Installer knows the versions of one product by it.
upgrade_code=0269d878-49ba-4e47-9d22-9cea33026956
files=(Stampora.exe stampora-cli.exe README.txt LICENSE THIRD-PARTY-NOTICES.txt)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The extensions, lower case, in the table's order.
sed -n '/Extensions = {/,/};/p' "$root/archive/ZipBasedFormats.cpp" | grep -o '"[a-z0-9]*"' | tr -d '"' >"$work/extensions"
[ "$(head -1 "$work/extensions")" = zip ] || { echo "make-msi: no extensions read from archive/ZipBasedFormats.cpp" >&2; exit 1; }
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<Include>'
  while read -r ext; do
    # Under SystemFileAssociations the verb joins whatever program owns the kind.
    echo "  <RegistryKey Root=\"HKCR\" Key=\"SystemFileAssociations\\.$ext\\shell\\Stampora.Touch\">"
    echo '    <RegistryValue Type="string" Value="Touch with Stampora"/>'
    echo '    <RegistryValue Name="Icon" Type="string" Value="&quot;[#StamporaExe]&quot;,0"/>'
    echo '    <RegistryValue Key="command" Type="string" Value="&quot;[#StamporaExe]&quot; &quot;%1&quot;"/>'
    echo '  </RegistryKey>'
    echo "  <RegistryValue Root=\"HKCR\" Key=\"Applications\\Stampora.exe\\SupportedTypes\" Name=\".$ext\" Type=\"string\" Value=\"\"/>"
  done <"$work/extensions"
  echo '</Include>'
} >"$work/ExplorerVerbs.wxi"

size=0
for f in "${files[@]}"; do size=$((size + $(stat -c %s "$stage/$f"))); done
uuid5() { python3 -c 'import sys, uuid; print(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2]))' "$upgrade_code" "$1"; }
product_code=$(uuid5 "product $version")
# A package of other bytes must carry another package code.
package_code=$(uuid5 "package $version $(cd "$stage" && cat "${files[@]}" "$icon" "$root/packaging/windows/Stampora.wxs" \
  "$work/ExplorerVerbs.wxi" | sha256sum | cut -d' ' -f1)")

# wixl and msibuild write the current time into the summary; they get the fixed one.
at=(faketime -f "$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')")
# wixl takes sources relative to the .wxs.
cp "$root/packaging/windows/Stampora.wxs" "$work/"
ln -s "$stage" "$work/files"
ln -s "$icon" "$work/Stampora.ico"
"${at[@]}" wixl -o "$work/out.msi" -I "$work" -D Stage=files -D Version="$version" -D UpgradeCode="$upgrade_code" \
  -D ProductCode="$product_code" -D SizeInKB=$(((size + 1023) / 1024)) "$work/Stampora.wxs"
# What wixl has no element for: the install folder appended to the user's PATH (and taken
# out again on uninstall) when the PathEntry feature is installed, which ADDTOPATH=1 asks for.
idt() { local IFS=$'\t'; printf '%s\n' "$*"; }
{
  idt Environment Name Value Component_
  idt s72 l255 L255 s72
  idt Environment Environment
  idt PathEntry '=-PATH' '[~];[INSTALLDIR]' PathEntry
} >"$work/Environment.idt"
{
  idt Feature_ Level Condition
  idt s38 i2 S255
  idt Condition Feature_ Level
  idt PathEntry 1 'ADDTOPATH=1'
} >"$work/Condition.idt"
# An uninstall keeps the user's settings unless REMOVESETTINGS=1 asks to forget them: then,
# once all else is gone, reg.exe deletes the key as the user (an upgrade never asks).
# Type 98: a program run in a folder (34), its exit status ignored (64).
forget='"[SystemFolder]reg.exe" delete HKCU\Software\Brenvik\Stampora /f'
forget_when='REMOVE~="ALL" AND REMOVESETTINGS=1 AND NOT UPGRADINGPRODUCTCODE'
# wixl draws the package code at random; it is set here instead.
"${at[@]}" msibuild "$work/out.msi" -i "$work/Environment.idt" -i "$work/Condition.idt" \
  -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('RemoveEnvironmentStrings', 3300)" \
  -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('WriteEnvironmentStrings', 5200)" \
  -q "INSERT INTO CustomAction (Action, Type, Source, Target) VALUES ('ForgetSettings', 98, 'TARGETDIR', '$forget')" \
  -q "INSERT INTO InstallExecuteSequence (Action, Condition, Sequence) VALUES ('ForgetSettings', '$forget_when', 6610)" \
  -s "Stampora $version" Brenvik 'Intel;1033' "{${package_code^^}}"
mv "$work/out.msi" "$out"
touch -d "@$SOURCE_DATE_EPOCH" "$out"
