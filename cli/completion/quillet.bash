# bash completion for quillet
_quillet() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    -e|--encoding)
      mapfile -t COMPREPLY < <(compgen -W 'GBK GB2312 GB18030 936 BIG5 950 SHIFT_JIS 932 EUC-KR 949 UTF-8 65001 CP1252 1252' -- "$cur")
      return ;;
    --filter-file|--replace-file)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
    -o|--out-dir)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return ;;
    --eol)
      mapfile -t COMPREPLY < <(compgen -W 'keep crlf lf' -- "$cur")
      return ;;
    --include|--exclude|--exclude-dir|-f|--filter|-r|--replace|-t|--replace-to|--add-head|--add-tail|--delete-head|--delete-tail|--keep-head|--keep-tail|--line-limit|-j|--jobs)
      return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-h --help -V --version -f --filter --filter-file
      -i --ignore-case -E --regex -v --invert -r --replace -t --replace-to
      --replace-file --line-limit --add-head --add-tail --delete-head
      --delete-tail --keep-head --keep-tail --chars -e --encoding -q --quiet -n --dry-run
      --eol -o --out-dir --in-place -R --recursive --hidden --include --exclude
      --exclude-dir -j --jobs' -- "$cur")
    return
  fi
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -o filenames -F _quillet quillet
