#!/usr/bin/env bash
# The message catalogue: po/orvanta.pot holds every text for people that the sources mark (tr,
# tr_n, tr_ctx, N_) and those of the menu entry and the AppStream file (packaging/, which msgfmt
# translates at build time); po/<lang>.po the texts of one language.
#   scripts/catalogue.sh update   writes po/orvanta.pot from the sources and merges it into each
#                                 po/<lang>.po (new texts come in untranslated, changed ones fuzzy)
#   scripts/catalogue.sh check    fails when po/orvanta.pot differs from the sources, or a
#                                 language has an untranslated or fuzzy text or a format error
set -euo pipefail
cd "$(dirname "$0")/.."

# The sources in a fixed order, so the template is the same on every machine.
sources() {
  find core formatting mpc mpec_page findorb wamo mpec_analysis presentation plots record_store \
    reporting refresh build_website desktop app -name '*.cpp' -o -name '*.hpp' | LC_ALL=C sort
}

# The ITS rules of AppStream files: AppStream's own (package appstream), else gettext's. The template's name ends in .in, so xgettext would not find them by the name.
metainfo_rules() {
  local rules
  rules=$(ls -d /usr/share/gettext/its/metainfo.its /usr/share/gettext-*/its/metainfo.its 2>/dev/null | head -n 1)
  if [[ -z $rules ]]; then
    echo "No ITS rules for AppStream files (metainfo.its) below /usr/share/gettext*" >&2
    return 1
  fi
  echo "$rules"
}

# The template as the sources make it, without its creation date: the texts of the sources, then
# those of the packaging templates.
template() {
  local sources_list rules
  sources_list=$(mktemp)
  rules=$(metainfo_rules)
  sources >"$sources_list"
  xgettext --from-code=UTF-8 --language=C++ --force-po --sort-by-file --add-location=file --add-comments=TRANSLATORS: \
    --keyword= --keyword=tr --keyword=tr_n:1,2 --keyword=tr_ctx:1c,2 --keyword=trf --keyword=trf_n:1,2 --keyword=N_ \
    --package-name=Orvanta --msgid-bugs-address= --copyright-holder="the Orvanta developers" \
    --files-from="$sources_list" --output=- 2> >(grep -v -e 'msgid-bugs-address' -e 'Makevars' \
      -e 'the MSGID_BUGS_ADDRESS' -e 'specify an --msgid' >&2) | grep -v '^"POT-Creation-Date: '
  rm -f "$sources_list"
  # The menu entry (its name stays Orvanta in every language, as msgfmt is told at build time) and
  # the AppStream file (its name and its developer's name are in the catalogue as they are).
  echo
  xgettext --from-code=UTF-8 --language=Desktop --omit-header --add-location=file \
    --keyword= --keyword=GenericName --keyword=Comment --keyword=Keywords --output=- packaging/orvanta.desktop.in
  echo
  xgettext --from-code=UTF-8 --its="$rules" --omit-header --add-location=file --output=- packaging/orvanta.metainfo.xml.in
}

languages() { grep -E '^[a-z]' po/LINGUAS; }

case ${1:-} in
  update)
    template >po/orvanta.pot.new
    mv po/orvanta.pot.new po/orvanta.pot
    for lang in $(languages); do
      msgmerge --quiet --update --backup=none --no-wrap --add-location=file po/"$lang".po po/orvanta.pot
      # Texts the sources no longer have are not kept.
      msgattrib --no-obsolete --no-wrap --output-file=po/"$lang".po po/"$lang".po
    done
    ;;
  check)
    status=0
    if ! diff -u po/orvanta.pot <(template) >&2; then
      echo "po/orvanta.pot does not match the sources: run scripts/catalogue.sh update" >&2
      status=1
    fi
    for lang in $(languages); do
      statistics=$(LC_ALL=C msgfmt --check --statistics -o /dev/null po/"$lang".po 2>&1) || status=1
      echo "po/$lang.po: $statistics"
      if [[ $statistics == *untranslated* || $statistics == *fuzzy* ]]; then
        echo "po/$lang.po has untranslated or fuzzy texts" >&2
        status=1
      fi
      scripts/check_placeholders.py po/"$lang".po || status=1
    done
    exit "$status"
    ;;
  *)
    echo "Usage: scripts/catalogue.sh update|check" >&2
    exit 2
    ;;
esac
