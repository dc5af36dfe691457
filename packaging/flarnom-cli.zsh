#compdef flarnom-cli
# zsh completion for flarnom-cli

local -a rename_options
rename_options=(
  '--name-mode=[change the name part]:mode:(replace after before partial)'
  '--ext-mode=[change the extension]:mode:(replace after before partial)'
  '--name=[new name text]:text:'
  '--ext=[new extension text, without a dot]:text:'
  '--find-name=[text to find in the name part]:text:'
  '--replace-name=[its replacement]:text:'
  '--find-ext=[text to find in the extension, its dot included]:text:'
  '--replace-ext=[its replacement]:text:'
  '--format=[format mode]:index:(0 1 2 3 4 5 6 7 8 9 10)'
)

_flarnom_cli_command() {
  case $words[1] in
    name)
      _arguments -S $rename_options \
        '--counter=[the counter put into new names]:number:' \
        '(- *)'{-h,--help}'[show the help of name]' \
        '*:name:_files' ;;
    survey)
      _arguments -S \
        '(-q --quiet)'{-q,--quiet}'[print only the summary and the failures]' \
        '(- *)'{-h,--help}'[show the help of survey]' \
        '1:source folder:_files -/' ;;
    run)
      _arguments -S $rename_options \
        '--step=[the counter step, 1 to 100]:number:' \
        '*--skip-ext=[leave out an extension list entry]:extension:' \
        '(-n --dry-run)'{-n,--dry-run}'[print what the run would do and change nothing]' \
        '--output=[how files are printed]:format:(text json)' \
        '--jobs=[threads that read and copy, 1 to 64]:number:' \
        '(-q --quiet)'{-q,--quiet}'[print only the summary and the failures]' \
        '(- *)'{-h,--help}'[show the help of run]' \
        '1:source folder:_files -/' \
        '2:target folder:_files -/' ;;
    undo)
      _arguments -S \
        '(-q --quiet)'{-q,--quiet}'[print only the summary and what could not be undone]' \
        '(- *)'{-h,--help}'[show the help of undo]' \
        '1:journal:_files -g "*.jsonl"' ;;
    runs)
      _arguments -S \
        '(- *)'{-h,--help}'[show the help of runs]' ;;
    help)
      _values 'command' name survey run undo runs ;;
  esac
}

_arguments -C \
  '(- *)'{-h,--help}'[show the help]' \
  '(- *)'{-V,--version}'[print the version]' \
  '1:command:((name\:"what an operation makes of names" survey\:"the extension list and the file count" run\:"the copy-and-rename pass" undo\:"take a run back" runs\:"the journals of the last runs" help\:"the help of one command"))' \
  '*::argument:_flarnom_cli_command'
