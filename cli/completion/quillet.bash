# bash completion for quillet
_quillet() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    -e|--encoding|--to-encoding)
      local names
      names=$("${COMP_WORDS[0]}" --list-encodings 2>/dev/null | cut -f1)
      [[ -n $names ]] || names='GBK GB18030 BIG5 SHIFT_JIS EUC-JP CP949 UTF-8 UTF-16LE UTF-16BE CP1252'
      mapfile -t COMPREPLY < <(compgen -W "$names UTF-16" -- "$cur")
      return ;;
    --filter-file)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
    -o|--out-dir)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return ;;
    --eol)
      mapfile -t COMPREPLY < <(compgen -W 'keep crlf lf' -- "$cur")
      return ;;
    --include|--exclude|--exclude-dir|-f|--filter|-r|--replace|-t|--replace-to|--add-head|--add-tail|--delete-head|--delete-tail|--keep-head|--keep-tail|-j|--jobs)
      return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-h --help -V --version -f --filter --filter-file
      -i --ignore-case -r --replace -t --replace-to --add-head --add-tail --delete-head
      --delete-tail --keep-head --keep-tail --chars -e --encoding --to-encoding
      --list-encodings -q --quiet -n --dry-run
      --eol -o --out-dir --in-place -R --recursive --hidden --include --exclude
      --exclude-dir -j --jobs' -- "$cur")
    return
  fi
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -o filenames -F _quillet quillet
