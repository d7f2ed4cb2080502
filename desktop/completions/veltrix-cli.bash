# bash completion for veltrix-cli: commands, options, --to encodings, stored scheme names, settings.
# Scheme names and setting keys are asked of the program itself (`veltrix-cli schemes`, `settings`),
# read-only: it never asks a question, never writes and never creates the store, so a key press
# cannot block the line or change anything.

_veltrix_cli_matches() {
  # Every line of $2 that begins with $1 (backslashes typed to escape taken off); -o filenames quotes them.
  local want=${1//\\/} line
  while IFS= read -r line; do
    if [[ -n $line && $line == "$want"* ]]; then COMPREPLY+=("$line"); fi
  done <<< "$2"
}

# The program's answer to a question about the store, on no terminal and with nothing to read.
_veltrix_cli_ask() {
  "$@" </dev/null 2>/dev/null
}

_veltrix_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} prog=${COMP_WORDS[0]}
  local encodings="utf-8 windows-1251 cp1251 windows-1252 cp1252 koi8-r ibm866 cp866 iso-8859-5 mac-cyrillic"
  local detection="--precision --total-show --smart --faithful"
  # Every filter code -c takes, in the scheme editor's order.
  local codes="ai ak aw am ia ik iw im ka ki kw km wa wi wk wm ma mi mk mw wl lw qw 41 14 ds dr dc dx sd sr sc sx rd rs rc rx cd cs cr cx xd xs xr xc uw wu"
  COMPREPLY=()

  local i command="" at=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -q|--quiet|--yes|--no|--read-only) ;;
      *) command=${COMP_WORDS[i]}; at=$i; break ;;
    esac
  done
  if [[ -z $command ]]; then
    mapfile -t COMPREPLY < <(compgen -W "detect recode schemes settings batch --help --version --quiet --yes --no --read-only" -- "$cur")
    return
  fi

  case $prev in
    --to)
      mapfile -t COMPREPLY < <(compgen -W "$encodings" -- "$cur"); return ;;
    --through)
      mapfile -t COMPREPLY < <(compgen -W "${encodings#utf-8 }" -- "$cur"); return ;;
    -s|--scheme)
      _veltrix_cli_matches "$cur" "$(_veltrix_cli_ask "$prog" --read-only schemes list | cut -f1)"; return ;;
    -o|--output)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
    -d|--dir)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
    --precision)
      mapfile -t COMPREPLY < <(compgen -W "0 1 2 3 4 5 6 7 8 9" -- "$cur"); return ;;
    -j|--jobs)
      mapfile -t COMPREPLY < <(compgen -W "1 2 4 8 $(nproc 2>/dev/null)" -- "$cur"); return ;;
    -c|--variant)
      # The code under the cursor, after those already typed ("kw w" offers "kw wl", "kw wk", ...).
      local typed="" last=${cur//\\/} code
      last=${last#[\"\']}
      if [[ $last == *" "* ]]; then typed="${last% *} " last=${last##* }; fi
      for code in $codes; do
        if [[ $code == "$last"* ]]; then COMPREPLY+=("$typed$code"); fi
      done
      return ;;
    --total-show)
      return ;;
  esac

  local options=""
  case $command in
    detect) options="--json --brief --bytes $detection --quiet --help" ;;
    recode) options="--variant --scheme --auto --output --to --replace --through --bytes $detection --quiet --help" ;;
    batch) options="--variant --scheme --auto --dir --in-place --skip --overwrite --rename --to --jobs $detection --quiet --help" ;;
    schemes)
      local verb=${COMP_WORDS[at+1]}
      if ((COMP_CWORD == at + 1)); then
        mapfile -t COMPREPLY < <(compgen -W "list add edit rm --help" -- "$cur")
      elif [[ ($verb == rm || $verb == edit) && COMP_CWORD -eq at+2 ]]; then
        _veltrix_cli_matches "$cur" "$(_veltrix_cli_ask "$prog" --read-only schemes list | cut -f1)"
      fi
      return ;;
    settings)
      local verb=${COMP_WORDS[at+1]}
      if ((COMP_CWORD == at + 1)); then
        mapfile -t COMPREPLY < <(compgen -W "list get set --help" -- "$cur")
      elif [[ ($verb == get || $verb == set) && COMP_CWORD -eq at+2 ]]; then
        _veltrix_cli_matches "$cur" $'Parameters\nRecoding Parameters'
      elif [[ ($verb == get || $verb == set) && COMP_CWORD -eq at+3 ]]; then
        local section=${COMP_WORDS[at+2]//\\/}
        section=${section//\"/}
        section=${section//\'/}
        _veltrix_cli_matches "$cur" "$(_veltrix_cli_ask "$prog" --read-only settings list | awk -F'\t' -v s="$section" '$1 == s { print $2 }')"
      fi
      return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}

complete -o filenames -F _veltrix_cli veltrix-cli
