#!/usr/bin/perl
# Writes a book of real Russian text from Debian's packages (scripts/install-deps.sh bench
# installs them) to standard output, in UTF-8:
#   real-text.pl sayings|dialogue|verse|prose [joined]
# sayings: the cookies of fortunes-ru that are no dialogue and no verse, most with their
# authors behind "--"; dialogue: its cookies with lines that start with a hyphen or a dash
# and a blank;
# verse: its collections of poems (feano, haiku, b0); prose: the Debian FAQ in Russian as
# text. The cookies' separators become empty lines. joined: every twenty non-empty lines
# joined by blanks into one paragraph, a line each.
use strict;
use warnings;

my $fortunes = '/usr/share/games/fortunes/ru';
my $faq = '/usr/share/doc/debian/FAQ/debian-faq.ru.txt.gz';
my %verse = map { $_ => 1 } qw(feano haiku b0);
my $lines_joined = 20;

my ($kind, $joined) = @ARGV;
die "usage: $0 sayings|dialogue|verse|prose [joined]\n"
    unless defined $kind && $kind =~ /^(sayings|dialogue|verse|prose)$/;

sub cookies_of {
    my ($file) = @_;
    open my $in, '<', "$fortunes/$file" or die "$fortunes/$file: $!\n";
    local $/;
    my $text = <$in>;
    return split /^%[ \t\r]*\n/m, $text;
}

my @text;
if ($kind eq 'prose') {
    open my $in, '-|', 'gzip', '-dc', $faq or die "$faq: $!\n";
    @text = <$in>;
} else {
    opendir my $dir, $fortunes or die "$fortunes: $!\n";
    my @files = sort grep { !/^\./ && !/\.(dat|u8)$/ && -f "$fortunes/$_" } readdir $dir;
    for my $file (@files) {
        for my $cookie (cookies_of($file)) {
            my $dialogue = $cookie =~ /^(-|\x{e2}\x{80}\x{94}) /m;
            my $wanted =
                $kind eq 'verse' ? $verse{$file} : !$verse{$file} && ($kind eq 'dialogue' ? $dialogue : !$dialogue);
            push @text, $cookie, "\n" if $wanted;
        }
    }
}

if (!$joined) {
    print @text;
    exit 0;
}
my @lines = grep { $_ ne '' } map { s/^\s+|\s+$//gr } map { split /\n/ } @text;
while (my @paragraph = splice @lines, 0, $lines_joined) {
    print join(' ', @paragraph), "\n";
}
