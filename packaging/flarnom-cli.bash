# bash completion for flarnom-cli

_flarnom_cli() {
  local cur prev words cword
  _init_completion -s || return

  local command="" i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      name | survey | run | undo | runs | help) command=${words[i]}; break ;;
    esac
  done

  local rename="--name-mode --ext-mode --name --ext --find-name --replace-name --find-ext
    --replace-ext --format"
  case $prev in
    --name-mode | --ext-mode)
      COMPREPLY=($(compgen -W 'replace after before partial' -- "$cur"))
      return ;;
    --format)
      COMPREPLY=($(compgen -W '0 1 2 3 4 5 6 7 8 9 10' -- "$cur"))
      return ;;
    --name | --ext | --find-name | --replace-name | --find-ext | --replace-ext | --counter | \
      --step | --skip-ext | --jobs)
      return ;;
    --output)
      COMPREPLY=($(compgen -W 'text json' -- "$cur"))
      return ;;
  esac
  $split && return

  case $command in
    "")
      COMPREPLY=($(compgen -W 'name survey run undo runs help --help --version' -- "$cur")) ;;
    help)
      COMPREPLY=($(compgen -W 'name survey run undo runs' -- "$cur")) ;;
    name)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$rename --counter --help" -- "$cur"))
      fi ;;
    survey)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--quiet --help' -- "$cur"))
      else
        _filedir -d
      fi ;;
    run)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$rename --step --skip-ext --dry-run --output --jobs --quiet --help" -- "$cur"))
      else
        _filedir -d
      fi ;;
    undo)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--quiet --help' -- "$cur"))
      else
        _filedir jsonl
      fi ;;
    runs)
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--help' -- "$cur"))
      fi ;;
  esac
} &&
  complete -F _flarnom_cli flarnom-cli
